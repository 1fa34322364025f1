// The sample pair reader's buffer: its refills and the white space that
// runs past the end of what it holds. The pairing, inlined into the read
// loop, is in the header; each number is scanned and converted by the
// number module.
#include "driver/pair_reader.h"

#include <cerrno>
#include <cstring>

void PairReader::fill() {
    size_t kept = static_cast<size_t>(end - pos);
    std::memmove(buffer, pos, kept);
    pos = buffer;
    end = buffer + kept;
    size_t room = BUFFER_SIZE - kept;
    if (room > read_size) room = read_size;
    ReadFunction read_bytes = read_fn ? read_fn : read_input;
    for (;;) {
        std::ptrdiff_t got = read_bytes(fd, buffer + kept, room);
        if (got > 0) {
            end += got;
            break;
        }
        if (got < 0 && errno == EINTR) continue;
        // End of file, or a read error: either ends the input, and the
        // error is kept for the driver to report.
        if (got < 0) read_error = errno != 0 ? errno : EIO;
        at_eof = true;
        break;
    }
    buffer[end - buffer] = '\0';
}

bool PairReader::skip_space() {
    for (;;) {
        // The NUL after the last byte stops this loop.
        while (is_space(static_cast<unsigned char>(*pos))) ++pos;
        if (pos < end) return true;
        if (at_eof) return false;
        fill();
    }
}

void PairReader::ensure_window() {
    while (static_cast<size_t>(end - pos) < WINDOW && !at_eof) fill();
}

int PairReader::next_number(double& v) { return pair_reader_detail::scan_next(*this, v); }
