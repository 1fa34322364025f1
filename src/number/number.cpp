// The number module's conversion, stage by stage, and the scan of the
// digits beyond the nineteenth. A scanned number, digits * 10^exp10, goes
// to the nearest double (ties to even) through the first stage that can
// tell it:
//
//   1. exact operands (number.h): a mantissa and a power of ten that are
//      both exact doubles take one correctly rounded multiplication or
//      division;
//   2. Eisel-Lemire (number.h): any other mantissa of up to nineteen
//      digits, with any exponent, is multiplied by the 128 leading bits of
//      5^exp10, from which the double's 53 bits and its rounding follow,
//      unless the product's error could change them;
//   3. binary fractions and halfway points, which step 2 leaves undecided,
//      are divided exactly by their power of five;
//   4. a number with more than nineteen significant digits lies between
//      its first nineteen and the next value up: where both give the same
//      double, that is the answer;
//   5. strtod on the number's text decides the rest.
#include "number/number.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Stage 3. Where 5^-exp10 divides the mantissa, for exp10 from -27 to -1,
// the value is a binary fraction, m 2^exp10 with the integer m = mantissa /
// 5^-exp10: converting m to a double rounds it once, to nearest and ties to
// even, and the scaling by 2^exp10 is exact. Such values, exact doubles and
// the halfway points between two, are what the table's shortfall leaves
// stage 2 unable to tell; times at a rate of a power of two are made of
// them. False for any other decimal.
bool binary_fraction_value(uint64_t mantissa, int exp10, double& magnitude) {
    if (exp10 >= 0 || exp10 < -EXACT_FIVE_MAX) return false;
    uint64_t five = 1;
    for (int k = exp10; k < 0; ++k) five *= 5;
    if (mantissa % five != 0) return false;
    magnitude = std::ldexp(static_cast<double>(mantissa / five), exp10);
    return true;
}

// mantissa * 10^exp10, for a mantissa that is not 0, as the nearest double
// by stages 2 and 3; false when they cannot tell.
bool exact_mantissa_value(uint64_t mantissa, int exp10, double& magnitude) {
    return eisel_lemire_value(mantissa, exp10, magnitude) ||
           binary_fraction_value(mantissa, exp10, magnitude);
}

// Stage 4, for a number whose digits go on past the kept ones: its value
// lies above digits * 10^exp10 and below (digits + 1) * 10^exp10, so where
// both round to the same double that is the answer. False otherwise.
// Much faster than strtod for every such number (bench/README.md). A
// digit is dropped only once NUMBER_DIGITS_KEPT significant ones are kept
// (see scan_long_digits), so both mantissas lie from 10^18 to 10^19:
// neither is 0, which stage 2 needs, and both are above
// EXACT_MANTISSA_MAX, where stage 1 tells nothing.
bool bracket_value(uint64_t digits, int exp10, double& magnitude) {
    double above;
    return exact_mantissa_value(digits, exp10, magnitude) &&
           exact_mantissa_value(digits + 1, exp10, above) &&
           std::memcmp(&magnitude, &above, sizeof magnitude) == 0;
}

// Stage 5: strtod on the number's text as the scan took it, which alone
// holds all its digits. An exponent letter that no digit follows, with its
// sign, means "times one" here; strtod stops before it, which gives the
// same value, so the text is copied whole and not read again here.
double strtod_value(const char* first, const char* end) {
    // A sign and NUMBER_TEXT_LIMIT characters, and the terminator. The
    // program never calls setlocale, so strtod's point is '.'.
    char text[1 + NUMBER_TEXT_LIMIT + 1];
    const size_t length = static_cast<size_t>(end - first);
    std::memcpy(text, first, length);
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

namespace {

// The significant digits of a kept mantissa below 10^19: one comparison
// for a mantissa of nineteen, the usual case of a long number.
int significant_digits(uint64_t digits) {
    int count = NUMBER_DIGITS_KEPT;
    uint64_t least = 1000000000000000000;  // the least of count digits
    for (; count > 0 && digits < least; least /= 10) --count;
    return count;
}

// Digits past the kept ones, none of which is kept: where they end, and
// whether any is not 0.
const char* skip_dropped_digits(const char* p, const char* lim, bool& nonzero) {
    for (; p < lim && is_digit(static_cast<unsigned char>(*p)); ++p) nonzero |= *p != '0';
    return p;
}

}  // namespace

void scan_long_digits(NumberScan& s, const char* lim, bool point) {
    const char* p = s.end;
    uint64_t digits = s.digits;
    int exp10 = s.exp10;
    bool dropped = false;
    // Fewer than NUMBER_DIGITS_KEPT only where leading zeros took some of
    // the scan's.
    int kept = significant_digits(digits);
    for (;;) {
        // The digits of one part, the integer's or the fraction's: kept one
        // at a time while fewer than NUMBER_DIGITS_KEPT significant ones
        // are, then the rest dropped in a loop of their own.
        const char* const part = p;
        for (; kept < NUMBER_DIGITS_KEPT && p < lim && is_digit(static_cast<unsigned char>(*p)); ++p) {
            digits = digits * 10 + static_cast<unsigned char>(*p - '0');
            kept += digits != 0;  // a leading zero counts for nothing
        }
        const char* const kept_end = p;
        p = skip_dropped_digits(p, lim, dropped);
        exp10 += point ? -static_cast<int>(kept_end - part) : static_cast<int>(p - kept_end);
        // After the integer's part, the point and the fraction's.
        if (point || p == lim || *p != '.') break;
        point = true;
        ++p;
    }
    s.end = p;
    s.digits = digits;
    s.exp10 = exp10;
    s.dropped = dropped;
}

double later_stages_value(const NumberScan& s) {
    double magnitude;
    bool told;
    if (s.dropped) {
        told = bracket_value(s.digits, s.exp10, magnitude);
    } else if (s.digits == 0) {  // zero whatever the exponent
        magnitude = 0.0;
        told = true;
    } else {
        told = binary_fraction_value(s.digits, s.exp10, magnitude);
    }
    if (!told) return strtod_value(s.first, s.end);
    return s.negative ? -magnitude : magnitude;
}
