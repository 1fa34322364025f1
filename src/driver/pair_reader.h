// The sample pair reader: turns the bytes of the input into (time, amplitude)
// pairs. It owns nothing but its read buffer and its place in the input; the
// caller opens and closes the file descriptor. The numbers themselves are
// the number module's (number/number.h): their grammar and their values.
//
// Numbers are separated by white space, the six C-locale blanks and nothing
// else. A number ends at the first character that does not fit, which stays
// in the input for the next scan; a sign or point that no digit follows is
// consumed and lost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/platform.h"
#include "number/number.h"

// What read_pair reports.
enum PairResult : int {
    PAIR_END = -1,  // the input ended before a digit of the time was found
    PAIR_NONE = 0,  // a character stopped the time's scan before any digit
    PAIR_TIME = 1,  // the time was read; no amplitude followed it
    PAIR_BOTH = 2,  // time and amplitude were read
};

// What next_number reports.
enum NumberResult : int {
    NUMBER_END = -1,  // the input ended before a digit was found
    NUMBER_NONE = 0,  // a character stopped the scan before any digit
    NUMBER_READ = 1,  // a number was read
};

struct PairReader {
    PairReader() = default;
    // pos and end point into the reader's own buffer: a copy would read the
    // other's.
    PairReader(const PairReader&) = delete;
    PairReader& operator=(const PairReader&) = delete;

    // Large enough that read(2) calls are rare next to the parsing work,
    // small enough to stay in the L2 cache.
    static constexpr size_t BUFFER_SIZE = 128 * 1024;
    // A number's whole text, sign included, is made contiguous in the buffer
    // before it is scanned, so the scanner works on plain pointers.
    static constexpr size_t WINDOW = 1 + NUMBER_TEXT_LIMIT;

    int fd = -1;
    // The system's read when left null; tests put a failing or dribbling
    // one here.
    ReadFunction read_fn = nullptr;
    size_t read_size = BUFFER_SIZE;  // the most one read call asks for
    const char* pos = buffer;        // next unread byte
    const char* end = buffer;        // one past the last byte read
    bool at_eof = false;             // read gave 0, or failed: no more bytes
    int read_error = 0;              // errno of the read that failed, if one did
    // fill() puts a NUL after the last byte read, which is no white space,
    // so skipping white space needs no comparison against end.
    char buffer[BUFFER_SIZE + 1] = {};

    // Reads the next number into t and, if that succeeds, the one after it
    // into y. Returns a PairResult; a variable that gets no number keeps its
    // value.
    int read_pair(double& t, double& y);

    // One number into v. Returns a NumberResult; v keeps its value unless
    // a number was read.
    int next_number(double& v);

    // After the read that stopped the reading: true when it stopped because
    // a read failed, so that the record was not read to its end. A read
    // ahead that failed beyond a character that stopped the reading does
    // not count: what follows that character is never read anyway.
    bool stopped_by_read_error() const { return read_error != 0 && pos == end; }

    // Skips white space; false when the input ends first.
    bool skip_space();
    // Makes at least WINDOW bytes readable at pos, or all that remain.
    void ensure_window();
    // Moves the unread bytes to the front and reads more behind them.
    void fill();
};

inline bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

namespace pair_reader_detail {

// One number, written into read_pair twice, the scan with it: faster than
// a call for each, on the noise record above all (bench/README.md).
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

}  // namespace pair_reader_detail

// Defined here, for the read loop to inline it: fewer instructions a pair
// than a call for each, which some records and processors are faster for
// and none beyond the runs' spread slower, but for the decimal record,
// whose numbers call the later stages (bench/README.md). Only where it is
// built with -O3, as the read loop is, does the scan's fraction word
// become one load.
QUARVEL_ALWAYS_INLINE int PairReader::read_pair(double& t, double& y) {
    double v;
    // The end of input and a stopping character mean the same for the
    // time's number as for the pair.
    int found = pair_reader_detail::scan_next(*this, v);
    if (found == NUMBER_END) return PAIR_END;
    if (found == NUMBER_NONE) return PAIR_NONE;
    t = v;
    if (pair_reader_detail::scan_next(*this, v) != NUMBER_READ) return PAIR_TIME;
    y = v;
    return PAIR_BOTH;
}
