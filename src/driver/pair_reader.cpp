// The sample pair reader: buffer handling, the number grammar and the
// conversion of a number's text to a double.
#include "driver/pair_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/decimal_value.h"
#include "common/bits.h"

namespace {

constexpr long MANTISSA_DIGITS_MAX = 19;  // 10^19 - 1 fits in 64 bits
constexpr int EXPONENT_CAP = 100000;      // far beyond any finite double

// What the scan of one number gathered. Past nineteen digits the mantissa
// wraps; digit_count tells, and the full conversion is taken instead.
struct NumberScan {
    const char* p;  // where the scan stopped
    uint64_t mantissa = 0;
    long digit_count = 0;  // digits before and after the point
    long fraction_digits = 0;
    int exponent = 0;  // the exponent part's value, capped
};

inline const char* scan_digits(const char* p, const char* lim, uint64_t& mantissa) {
    while (p < lim && is_digit(static_cast<unsigned char>(*p))) {
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        ++p;
    }
    return p;
}

// Records print fractions of six or seven digits, so a fraction's digits
// are read eight at a time, as one word: 31% less end-to-end time on R1
// and 24% on the shortest round-trip record than a digit at a time (pinned
// A/B, 7 rounds).
constexpr uint64_t bytes_of(unsigned char c) { return 0x0101010101010101ULL * c; }

constexpr uint64_t DIGIT_SCALE[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight bytes, the first in the lowest byte, on any machine; the compiler
// makes one load of it where the machine's order is that one.
inline uint64_t load_word(const char* p) {
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return word;
}

// The value of eight digits given as their values, one a byte, the first in
// the lowest byte: pairs, then fours, then all eight, in three
// multiplications.
inline uint64_t eight_digits_value(uint64_t digits) {
    digits = digits * 10 + (digits >> 8);  // byte i: ten times digit i, plus digit i + 1
    const uint64_t pairs = 0x000000FF000000FFULL;
    return ((digits & pairs) * (100 + (1000000ULL << 32)) +
            ((digits >> 16) & pairs) * (1 + (10000ULL << 32))) >>
           32;
}

inline const char* scan_fraction_digits(const char* p, const char* lim, uint64_t& mantissa) {
    while (lim - p >= 8) {
        uint64_t values = load_word(p) ^ bytes_of('0');  // a digit's byte becomes its value
        // The high half of a byte is set where the byte is no digit: a
        // digit's value is at most 9, and 6 more is still below 16. Exact up
        // to the first such byte; a carry out of it may mark later bytes,
        // which are not looked at.
        uint64_t stops = (values | (values + bytes_of(6))) & bytes_of(0xF0);
        if (stops == 0) {
            mantissa = mantissa * DIGIT_SCALE[8] + eight_digits_value(values);
            p += 8;
            continue;
        }
        unsigned count = static_cast<unsigned>(count_trailing_zeros(stops)) / 8;
        if (count == 0) return p;
        // Shifted up, the digits come after zeros, which count as leading
        // zeros, and the bytes from the stop on are gone.
        mantissa = mantissa * DIGIT_SCALE[count] + eight_digits_value(values << (64 - 8 * count));
        return p + count;
    }
    return scan_digits(p, lim, mantissa);  // fewer than eight characters left
}

// Integer part, fraction, and, only after a digit, the exponent, whose
// letter and sign are consumed even when no digit follows (a missing
// exponent counts as zero). p is just past the sign; the scan takes no
// character at or beyond lim, which is at most NUMBER_TEXT_LIMIT past p.
inline NumberScan scan_number(const char* p, const char* lim) {
    NumberScan s;
    s.p = scan_digits(p, lim, s.mantissa);
    s.digit_count = s.p - p;
    if (s.p < lim && *s.p == '.') {
        const char* digits = ++s.p;
        s.p = scan_fraction_digits(s.p, lim, s.mantissa);
        s.fraction_digits = s.p - digits;
        s.digit_count += s.fraction_digits;
    }
    if (s.digit_count == 0 || !(s.p < lim && (*s.p == 'e' || *s.p == 'E'))) return s;
    ++s.p;
    bool negative = false;
    if (s.p < lim && (*s.p == '+' || *s.p == '-')) {
        negative = *s.p == '-';
        ++s.p;
    }
    int value = 0;
    while (s.p < lim && is_digit(static_cast<unsigned char>(*s.p))) {
        if (value < EXPONENT_CAP) value = value * 10 + (*s.p - '0');
        ++s.p;
    }
    s.exponent = negative ? -value : value;
    return s;
}

// strtod on the number's text: the fallback for what the exact paths leave
// undecided.
double strtod_value(const char* first, const char* last) {
    // strtod stops before an exponent letter that no digit follows; here
    // such a letter, and its sign, are part of the number and mean "times
    // one", so they are left out of the copy.
    if (last - first >= 2 && (last[-1] == '+' || last[-1] == '-') &&
        (last[-2] == 'e' || last[-2] == 'E')) {
        last -= 2;
    } else if (last - first >= 1 && (last[-1] == 'e' || last[-1] == 'E')) {
        last -= 1;
    }
    // A sign and NUMBER_TEXT_LIMIT characters, and the terminator. The
    // program never calls setlocale, so strtod's point is '.'.
    char text[1 + NUMBER_TEXT_LIMIT + 1];
    size_t length = static_cast<size_t>(last - first);
    if (length > sizeof text - 1) length = sizeof text - 1;
    std::memcpy(text, first, length);
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

// The whole text read again, for the callers that have only the text and
// for numbers with more digits than the scan's mantissa holds: leading
// zeros skipped, the first nineteen significant digits kept, and the
// dropped ones noted. The value lies between the kept digits' value and the
// next one up, so where both round to the same double that is the answer.
double number_value(const char* first, const char* last) {
    const char* p = first;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint64_t mantissa = 0;
    long kept = 0;
    long exp10 = 0;  // what the kept digits' integer must be scaled by
    bool dropped = false;
    bool after_point = false;
    for (; p < last; ++p) {
        if (*p == '.') {
            after_point = true;
            continue;
        }
        if (!is_digit(static_cast<unsigned char>(*p))) break;
        const unsigned digit = static_cast<unsigned char>(*p - '0');
        if (kept == 0 && digit == 0) {
            exp10 -= after_point;
        } else if (kept < MANTISSA_DIGITS_MAX) {
            mantissa = mantissa * 10 + digit;
            ++kept;
            exp10 -= after_point;
        } else {
            dropped |= digit != 0;
            exp10 += !after_point;
        }
    }
    if (p < last) {  // the exponent part
        ++p;
        bool exponent_negative = false;
        if (p < last && (*p == '+' || *p == '-')) {
            exponent_negative = *p == '-';
            ++p;
        }
        long value = 0;
        for (; p < last; ++p) {
            if (value < EXPONENT_CAP) value = value * 10 + (*p - '0');
        }
        exp10 += exponent_negative ? -value : value;
    }
    const int scale = static_cast<int>(exp10);  // within the caps: a few hundred thousand
    double magnitude, above;
    if (!decimal_magnitude(mantissa, scale, magnitude) ||
        (dropped && (!decimal_magnitude(mantissa + 1, scale, above) ||
                     std::memcmp(&magnitude, &above, sizeof magnitude) != 0))) {
        return strtod_value(first, last);
    }
    return negative ? -magnitude : magnitude;
}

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
// One number, written into read_pair twice: 18% less time on the noise
// record, 8% on %.17g and 6% on R1 than a call for each (pinned A/B, 11
// rounds).
QUARVEL_ALWAYS_INLINE int scan_next(PairReader& r, double& v) {
    // The NUL after the last byte stops this loop; only near the end of the
    // buffered bytes does the reader refill.
    while (is_space(static_cast<unsigned char>(*r.pos))) ++r.pos;
    if (static_cast<size_t>(r.end - r.pos) < PairReader::WINDOW) {
        if (!r.skip_space()) return NUMBER_END;
        r.ensure_window();
    }
    const char* first = r.pos;
    const char* p = r.pos;
    bool negative = false;
    if (*p == '+' || *p == '-') {  // p < end after skip_space
        negative = *p == '-';
        ++p;
    }
    // The window holds the whole number, or all that is left of the input.
    const size_t room = static_cast<size_t>(r.end - p);
    NumberScan s = scan_number(p, p + (room < NUMBER_TEXT_LIMIT ? room : NUMBER_TEXT_LIMIT));
    r.pos = s.p;
    if (s.digit_count == 0) {
        // The sign and point are lost; what stopped the scan stays, unless
        // the input ended first.
        return s.p == r.end ? NUMBER_END : NUMBER_NONE;
    }
    if (s.digit_count > MANTISSA_DIGITS_MAX) {
        v = number_value(first, s.p);
        return NUMBER_READ;
    }
    // fraction_digits is at most NUMBER_TEXT_LIMIT: no overflow.
    double magnitude;
    if (!decimal_magnitude(s.mantissa, s.exponent - static_cast<int>(s.fraction_digits), magnitude)) {
        v = strtod_value(first, s.p);
        return NUMBER_READ;
    }
    v = negative ? -magnitude : magnitude;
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
