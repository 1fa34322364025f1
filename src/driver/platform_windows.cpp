// The input file on Windows, through the C runtime's descriptors.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>  // __argc

#include "driver/platform.h"

namespace {

// Binary mode, so that bytes arrive untranslated and 0x1A is no end of
// file; not inherited. Opened with _SH_DENYNO: shared for reading and
// writing.
constexpr int OPEN_FLAGS = _O_RDONLY | _O_BINARY | _O_NOINHERIT;

// The reason of a call that failed, read as it returns.
int failure_reason() { return errno != 0 ? errno : EIO; }

// The descriptor, or -1 with the reason in reason; a directory holds no
// record, so its descriptor is closed.
int unless_directory(int fd, int& reason) {
    if (fd < 0) {
        reason = failure_reason();
        return -1;
    }
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0) {
        reason = failure_reason();
        (void)_close(fd);  // the open has failed; the close can change nothing
        return -1;
    }
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        reason = EISDIR;
        (void)_close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

InputFile::~InputFile() {
    if (fd_ >= 0) (void)_close(fd_);
}

int InputFile::open(const char* name, int argument) {
    if (fd_ >= 0) return EBUSY;
    int reason = 0;
    // The narrow argument vector holds the name in the ANSI code page, where
    // a character outside it has become '?'. The command line holds it
    // whole, in UTF-16. Its wide split is used only when it found as many
    // arguments as the C runtime did, so that both mean the same argument.
    if (argument > 0) {
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (wide != nullptr) {
            const bool same_split = count == __argc && argument < count;
            if (same_split) fd_ = unless_directory(_wsopen(wide[argument], OPEN_FLAGS, _SH_DENYNO), reason);
            // Its result, the memory back or not, changes nothing here.
            (void)LocalFree(wide);
            if (same_split) return fd_ >= 0 ? 0 : reason;
        }
    }
    // The default name, or a command line that cannot be split again.
    fd_ = unless_directory(_sopen(name, OPEN_FLAGS, _SH_DENYNO), reason);
    return fd_ >= 0 ? 0 : reason;
}

ReadResult InputFile::read(char* buffer, std::size_t count) {
    // _read takes an unsigned count and returns an int. No signal
    // interrupts it: a failure is a failure.
    if (count > INT_MAX) count = INT_MAX;
    const int got = _read(fd_, buffer, static_cast<unsigned>(count));
    if (got >= 0) return {got, 0};
    return {-1, failure_reason()};
}

int InputFile::close() {
    const int fd = fd_;
    fd_ = -1;
    return _close(fd) == 0 ? 0 : failure_reason();
}
