// Input files on Windows, through the C runtime's descriptors.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>  // __argc

#include "driver/platform.h"

namespace {

// Binary mode, so that bytes arrive untranslated and 0x1A is no end of
// file; not inherited. Opened with _SH_DENYNO: shared for reading and
// writing.
constexpr int OPEN_FLAGS = _O_RDONLY | _O_BINARY | _O_NOINHERIT;

// A directory holds no record: the descriptor is closed and -1 returned.
int unless_directory(int fd) {
    if (fd < 0) return -1;
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) == _S_IFDIR) {
        // The open fails either way; a failing close would change nothing.
        (void)_close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int open_input(const char* name, int argument) {
    // The narrow argument vector holds the name in the ANSI code page, where
    // a character outside it has become '?'. The command line holds it
    // whole, in UTF-16. Its wide split is used only when it found as many
    // arguments as the C runtime did, so that both mean the same argument.
    if (argument > 0) {
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (wide != nullptr) {
            const bool same_split = count == __argc && argument < count;
            int fd = same_split ? unless_directory(_wsopen(wide[argument], OPEN_FLAGS, _SH_DENYNO)) : -1;
            // Its result, the memory back or not, changes nothing here.
            (void)LocalFree(wide);
            if (same_split) return fd;
        }
    }
    // The default name, or a command line that cannot be split again.
    return unless_directory(_sopen(name, OPEN_FLAGS, _SH_DENYNO));
}

std::ptrdiff_t read_input(int fd, void* buf, std::size_t count) {
    // _read takes an unsigned count and returns an int.
    if (count > INT_MAX) count = INT_MAX;
    return _read(fd, buf, static_cast<unsigned>(count));
}

int close_input(int fd) { return _close(fd); }
