// The input file on POSIX systems: Linux, the BSDs, macOS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "driver/platform.h"

namespace {

// The reason of a call that failed, read as it returns: a system that set
// none is taken to have failed in its input or output.
int failure_reason() { return errno != 0 ? errno : EIO; }

}  // namespace

InputFile::~InputFile() {
    if (fd_ >= 0) (void)::close(fd_);
}

int InputFile::open(const char* name, int /*argument: argv holds the bytes of the name*/) {
    if (fd_ >= 0) return EBUSY;
    // O_NOCTTY: a terminal named as the input does not become the
    // process's controlling terminal.
    const int fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure_reason();
    // A directory opens for reading here, but holds no record.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int reason = failure_reason();
        (void)::close(fd);  // the open has failed; the close can change nothing
        return reason;
    }
    if (S_ISDIR(st.st_mode)) {
        (void)::close(fd);
        return EISDIR;
    }
    fd_ = fd;
    return 0;
}

ReadResult InputFile::read(char* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, count);
        if (got >= 0) return {got, 0};
        const int reason = failure_reason();
        if (reason != EINTR) return {-1, reason};
    }
}

int InputFile::close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : failure_reason();
}
