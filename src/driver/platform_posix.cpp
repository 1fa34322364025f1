// Input files on POSIX systems: Linux, the BSDs, macOS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/platform.h"

int open_input(const char* name, int /*argument: argv holds the bytes of the name*/) {
    // O_NOCTTY: a terminal named as the input does not become the
    // process's controlling terminal.
    int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // A directory opens for reading here, but holds no record.
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // The open fails either way; a failing close would change nothing.
        (void)close(fd);
        return -1;
    }
    return fd;
}

std::ptrdiff_t read_input(int fd, void* buf, std::size_t count) { return read(fd, buf, count); }

int close_input(int fd) { return close(fd); }
