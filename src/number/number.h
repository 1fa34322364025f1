// The number module: one number's text read once, by scan_number, into a
// NumberScan, and that record turned once, by number_value, into the
// correctly rounded double. The grammar lives here and nowhere else.
//
// Grammar of one number: an optional sign, digits with an optional decimal
// point, then, only after at least one digit, an optional exponent letter
// (e or E) with an optional sign and digits; the letter and its sign are
// part of the number even when no digit follows, and a missing exponent
// counts as zero. At most NUMBER_TEXT_LIMIT characters after the sign. The
// number ends at the first character that does not fit.
//
// The scan and the conversion's first two stages are in this header,
// inlined into the reader, since they run for every number of the input;
// the conversion's rarer stages are in number.cpp.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/bits.h"
#include "number/powers_of_five.h"

constexpr int NUMBER_TEXT_LIMIT = 349;
// The significant digits kept: 10^19 - 1 fits in 64 bits.
constexpr int NUMBER_DIGITS_KEPT = 19;

inline bool is_digit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10; }

// One number's text as the scan read it. Its value is digits * 10^exp10,
// or, when dropped, a little more: between that and (digits + 1) * 10^exp10.
struct NumberScan {
    const char* first;  // the sign, or the first digit or point
    const char* end;    // where the scan stopped: the first character not taken
    uint64_t digits;  // the first NUMBER_DIGITS_KEPT significant digits, leading zeros skipped
    // The exponent part, less the fraction digits kept, plus the integer
    // digits dropped.
    int exp10;
    bool negative;    // a '-' sign
    bool dropped;     // a nonzero digit came after the kept ones
    bool has_digits;  // a digit before the exponent; without one the scan failed
};

// A copy of s made a field at a time, for the out-of-line calls to take
// by reference. Handed over itself, or copied whole, the reader's record
// would be kept in memory and stored as it is made, for every number; a
// copy made a field at a time is stored only on the way to a rare call,
// and read a field at a time, each load meeting the store it reads.
inline NumberScan field_by_field(const NumberScan& s) {
    return NumberScan{s.first, s.end, s.digits, s.exp10, s.negative, s.dropped, s.has_digits};
}

namespace number_detail {

// Beyond any finite double's exponent, and far from int's limits.
constexpr int EXPONENT_CAP = 100000;

inline const char* scan_digits(const char* p, const char* lim, uint64_t& mantissa) {
    while (p < lim && is_digit(static_cast<unsigned char>(*p))) {
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        ++p;
    }
    return p;
}

// The scan keeps a number's first NUMBER_DIGITS_KEPT digits in the
// mantissa, integer then fraction, the point not counted and leading zeros
// counted (scan_long_digits makes up for those). Where the digits kept
// from p end when room more may be: room characters on, or lim if that
// comes first.
inline const char* kept_limit(const char* p, const char* lim, long room) {
    return lim - p > room ? p + room : lim;
}

// Whether a digit follows at p, where the kept digits reached their limit:
// then the number goes on past them, and scan_long_digits takes the rest.
inline bool digit_follows(const char* p, const char* lim) {
    return p < lim && is_digit(static_cast<unsigned char>(*p));
}

// The same, four digits at a time while four fit before lim: each digit
// is tested once, and lim once for the four. Integer parts take it; the
// loggers' index and code columns, of five to seven digits, are faster
// for it (bench/README.md).
inline const char* scan_digits_by_four(const char* p, const char* lim, uint64_t& mantissa) {
    for (; lim - p >= 4; p += 4) {
        for (int k = 0; k < 4; ++k) {
            const unsigned digit = static_cast<unsigned char>(p[k]) - unsigned{'0'};
            if (digit > 9) return p + k;
            mantissa = mantissa * 10 + digit;
        }
    }
    return scan_digits(p, lim, mantissa);
}

// Records print fractions of six or seven digits, so a fraction's digits
// are read eight at a time, as one word, which such fractions and those
// of round-trip printing are much faster for than a digit at a time
// (bench/README.md).
constexpr uint64_t bytes_of(unsigned char c) { return 0x0101010101010101ULL * c; }

inline constexpr uint64_t DIGIT_SCALE[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight bytes, the first in the lowest byte, on any machine; -O3 makes one
// load of it where the machine's order is that one.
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

// Fraction digits, while room more may be kept; more is set when a digit
// follows the kept ones. A word is read only where eight bytes lie within
// the kept digits, so that no word can take a digit too many; the last
// few go one at a time, and only there can the kept digits reach their
// limit.
inline const char* scan_fraction_digits(const char* p, const char* lim, long room,
                                        uint64_t& mantissa, bool& more) {
    const char* const kept_lim = kept_limit(p, lim, room);
    while (kept_lim - p >= 8) {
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
    // Fewer than eight characters left, of the input or of the kept digits.
    p = scan_digits(p, kept_lim, mantissa);
    more = digit_follows(p, lim);
    return p;
}

}  // namespace number_detail

// The rest of a number that goes on past its kept digits, taken into s:
// s comes as the scan left it, its end the digit that follows them, and
// point says whether that digit is in the fraction; it goes back with its
// digits, exp10, dropped and end taken to the end of the number's digits,
// the rest as it came. The point's rule is decided here: digits are kept
// while fewer than NUMBER_DIGITS_KEPT significant ones are, the rest
// dropped; each fraction digit kept lowers exp10 by one, each integer
// digit dropped raises it by one. (A number that drops none, as the scan
// takes it, has minus its fraction digits.) Out of line, for the rare
// number that has more digits; it takes a copy of the scan's record made
// field_by_field.
void scan_long_digits(NumberScan& s, const char* lim, bool point);

// Reads one number from first, taking no character at or beyond last,
// which lies beyond first. The integer and fraction digits go straight
// into the mantissa while there are at most NUMBER_DIGITS_KEPT of them,
// which is every number of every record but the longest; then the
// exponent. Inlined into the reader's read_pair (see scan_next in
// driver/pair_reader.h).
QUARVEL_ALWAYS_INLINE NumberScan scan_number(const char* first, const char* last) {
    using namespace number_detail;
    NumberScan s;
    s.first = first;
    const char* p = first;
    s.negative = false;
    if (*p == '+' || *p == '-') {
        s.negative = *p == '-';
        ++p;
    }
    const char* const lim = last - p > NUMBER_TEXT_LIMIT ? p + NUMBER_TEXT_LIMIT : last;

    const char* const integer = p;
    uint64_t mantissa = 0;
    bool more = false;  // a digit follows the kept ones
    bool point;  // a point follows the integer digits, and its fraction is read
    if (lim - p >= 2 && p[1] == '.' && is_digit(static_cast<unsigned char>(p[0]))) {
        // One digit before the point, as most records print their numbers:
        // its digit taken without the loop. The point is tested first, so
        // that integers, which never take this path, leave at the first
        // test (what it buys is in bench/README.md).
        mantissa = static_cast<unsigned char>(p[0] - '0');
        ++p;
        point = true;
    } else {
        p = scan_digits_by_four(p, kept_limit(p, lim, NUMBER_DIGITS_KEPT), mantissa);
        if (p - integer == NUMBER_DIGITS_KEPT) more = digit_follows(p, lim);
        // A number that goes on past its kept digits before the point
        // leaves the point to scan_long_digits.
        point = !more && p < lim && *p == '.';
    }
    const long integer_digits = p - integer;
    long fraction_digits = 0;
    if (point) {
        const char* const fraction = ++p;
        p = scan_fraction_digits(p, lim, NUMBER_DIGITS_KEPT - integer_digits, mantissa, more);
        fraction_digits = p - fraction;
    }
    s.digits = mantissa;
    s.exp10 = -static_cast<int>(fraction_digits);  // at most NUMBER_DIGITS_KEPT
    s.dropped = false;
    s.has_digits = integer_digits + fraction_digits != 0;
    if (more) {
        s.end = p;
        NumberScan rest = field_by_field(s);
        scan_long_digits(rest, lim, point);
        p = rest.end;
        s.digits = rest.digits;
        s.exp10 = rest.exp10;
        s.dropped = rest.dropped;
    }
    if (s.has_digits && p < lim && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < lim && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        int value = 0;
        while (p < lim && is_digit(static_cast<unsigned char>(*p))) {
            if (value < EXPONENT_CAP) value = value * 10 + (*p - '0');
            ++p;
        }
        s.exp10 += negative ? -value : value;
    }
    s.end = p;
    return s;
}

// ---- The conversion ---------------------------------------------------

constexpr int EXACT_POWER_MAX = 22;  // 10^22 is the largest exact power of ten
constexpr uint64_t EXACT_MANTISSA_MAX = 1ULL << 53;  // every integer up to here is a double

inline constexpr double POWERS_OF_TEN[EXACT_POWER_MAX + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// Stage 1, exact operands: a mantissa and a power of ten that are both
// exact doubles take one correctly rounded multiplication or division.
// False when they are not. Short decimals and integers take it, and are
// much faster for it (bench/README.md).
inline bool exact_operands_value(uint64_t mantissa, int exp10, double& magnitude) {
    // exp10 from -EXACT_POWER_MAX to EXACT_POWER_MAX, in one comparison.
    if (mantissa > EXACT_MANTISSA_MAX ||
        static_cast<unsigned>(exp10 + EXACT_POWER_MAX) > 2 * EXACT_POWER_MAX) {
        return false;
    }
    magnitude = exp10 < 0 ? static_cast<double>(mantissa) / POWERS_OF_TEN[-exp10]
                          : static_cast<double>(mantissa) * POWERS_OF_TEN[exp10];
    return true;
}

constexpr int EXACT_FIVE_MAX = 27;  // 5^27 is the largest below 2^64
constexpr uint64_t DOUBLE_INFINITY_BITS = 0x7FFULL << 52;
constexpr int DOUBLE_EXPONENT_INFINITE = 0x7FF;

// floor(exp10 * log2 10) for every exponent of the table, as its maker
// checks.
inline int floor_log2_of_ten_to(int exp10) { return (exp10 * 217706) >> 16; }

// Stage 2, for a mantissa that is not 0: the bits of the nearest double, or
// false when the 128-bit product cannot tell them. Faster than
// std::from_chars on the same text, on the long forms above all
// (bench/README.md).
//
// The table's entry for exp10 is 5^exp10 truncated to 128 bits, so the
// product from which the bits are taken is at most a little below the
// exact value: by less than one unit of the first word after the first
// multiplication, and by less than two units of the second word after the
// second. Only a carry out of the bits below the kept 54 could change
// those, and a carry of less than two units needs those bits all ones: the
// first word's nine lowest bits, then every bit of the second word, since
// a second word of 2^64 - 2 takes a carry of two to overflow. The check
// tests/truncated_powers_check.cpp works this through exactly.
inline bool eisel_lemire_bits(uint64_t mantissa, int exp10, uint64_t& bits) {
    // Outside the table, in one comparison: below half the least
    // subnormal, zero; beyond the largest double, infinity.
    if (static_cast<unsigned>(exp10 - POWER_OF_FIVE_SMALLEST) >
        static_cast<unsigned>(POWER_OF_FIVE_LARGEST - POWER_OF_FIVE_SMALLEST)) {
        bits = exp10 < POWER_OF_FIVE_SMALLEST ? 0 : DOUBLE_INFINITY_BITS;
        return true;
    }
    const int leading_zeros = count_leading_zeros(mantissa);
    const uint64_t w = mantissa << leading_zeros;
    const uint64_t* five = POWERS_OF_FIVE[exp10 - POWER_OF_FIVE_SMALLEST];
    Product128 p = multiply_64x64(w, five[0]);
    constexpr uint64_t LOW_BITS = 0x1FF;
    if ((p.high & LOW_BITS) == LOW_BITS) {
        const Product128 rest = multiply_64x64(w, five[1]);
        p.low += rest.high;
        p.high += p.low < rest.high;
        if ((p.high & LOW_BITS) == LOW_BITS && p.low == ~uint64_t{0}) return false;
    }

    // The product's top bit is bit 127 or 126: keep 54 bits, the double's 53
    // and one for rounding.
    const int upper = static_cast<int>(p.high >> 63);
    const int shift = upper + 9;
    uint64_t m = p.high >> shift;
    int exponent = floor_log2_of_ten_to(exp10) + 1086 + upper - leading_zeros;  // biased

    if (exponent <= 0) {
        // Subnormal or zero: fewer bits, rounded half up, since no decimal
        // of nineteen digits lies exactly halfway between two subnormals.
        if (1 - exponent >= 64) {
            bits = 0;
            return true;
        }
        m >>= 1 - exponent;
        m += m & 1;
        m >>= 1;
        // Rounding up may reach the least normal double, whose exponent
        // field is 1: the bit above the fraction lands there by itself.
        bits = m;
        return true;
    }

    // A decimal lies exactly halfway between two doubles only for exponents
    // from -4 to 23, and the product is exact for 0 to 27: there a tie shows
    // as the rounding bit alone, and goes to the even neighbour. For -4 to
    // -1 a tie shows as a product just below it, all ones, which the carry
    // test above hands back.
    if (exp10 >= 0 && exp10 <= EXACT_FIVE_MAX && p.low == 0 &&
        (p.high & ((uint64_t{1} << shift) - 1)) == 0 && (m & 3) == 1) {
        m &= ~uint64_t{1};
    }
    m += m & 1;
    m >>= 1;
    if (m >> 53 != 0) {  // rounded up into the next power of two
        m >>= 1;
        ++exponent;
    }
    if (exponent >= DOUBLE_EXPONENT_INFINITE) {
        bits = DOUBLE_INFINITY_BITS;
        return true;
    }
    bits = static_cast<uint64_t>(exponent) << 52 | (m & DOUBLE_FRACTION_MASK);
    return true;
}

// Stage 2 as a value: false when the product cannot tell it.
inline bool eisel_lemire_value(uint64_t mantissa, int exp10, double& magnitude) {
    uint64_t bits;
    if (!eisel_lemire_bits(mantissa, exp10, bits)) return false;
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    return true;
}

// The stages after the second, in number.cpp: stage 3, the binary
// fractions and halfway points, and stage 4, the bracket of a longer
// number; what they leave undecided goes to stage 5, strtod on the text
// [s.first, s.end). The signed value. Like scan_long_digits, it takes a
// copy of the record made field_by_field.
double later_stages_value(const NumberScan& s);

// The correctly rounded double of a scanned number that has digits:
// overflow gives a signed infinity, underflow a signed zero. Stages 1 and
// 2 inlined into the reader, the rarer ones out of line.
inline double number_value(const NumberScan& s) {
    double magnitude;
    if (!s.dropped && (exact_operands_value(s.digits, s.exp10, magnitude) ||
                       (s.digits != 0 && eisel_lemire_value(s.digits, s.exp10, magnitude)))) {
        return s.negative ? -magnitude : magnitude;
    }
    return later_stages_value(field_by_field(s));
}
