// The sample pair reader: the buffer and the pairing. Each number is
// scanned and converted by the number module.
#include "driver/pair_reader.h"

#include <cerrno>
#include <cstring>

#include "common/bits.h"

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

namespace {
// One number, written into read_pair twice, the scan with it: 18% less
// time on the noise record, 8% on %.17g and 6% on R1 than a call for each
// (pinned A/B, 11 rounds, Intel Xeon).
QUARVEL_ALWAYS_INLINE int scan_next(PairReader& r, double& v) {
    // The NUL after the last byte stops this loop; only near the end of the
    // buffered bytes does the reader refill.
    while (is_space(static_cast<unsigned char>(*r.pos))) ++r.pos;
    if (static_cast<size_t>(r.end - r.pos) < PairReader::WINDOW) {
        if (!r.skip_space()) return NUMBER_END;
        r.ensure_window();
    }
    // The window holds the whole number, or all that is left of the input.
    const NumberScan s = scan_number(r.pos, r.end);
    r.pos = s.end;
    if (!s.has_digits) {
        // The sign and point are lost; what stopped the scan stays, unless
        // the input ended first.
        return s.end == r.end ? NUMBER_END : NUMBER_NONE;
    }
    v = number_value(s);
    return NUMBER_READ;
}

}  // namespace

int PairReader::next_number(double& v) { return scan_next(*this, v); }

int PairReader::read_pair(double& t, double& y) {
    double v;
    // The end of input and a stopping character mean the same for the
    // time's number as for the pair.
    int found = scan_next(*this, v);
    if (found == NUMBER_END) return PAIR_END;
    if (found == NUMBER_NONE) return PAIR_NONE;
    t = v;
    if (scan_next(*this, v) != NUMBER_READ) return PAIR_TIME;
    y = v;
    return PAIR_BOTH;
}
