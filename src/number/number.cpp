// The number module's conversion, stage by stage, and the scan of the
// digits beyond the nineteenth. A scanned number, digits * 10^exp10, goes
// to the nearest double (ties to even) through the first stage that can
// tell it:
//
//   1. exact operands (number.h): a mantissa and a power of ten that are
//      both exact doubles take one correctly rounded multiplication or
//      division;
//   2. Eisel-Lemire: any other mantissa of up to nineteen digits, with any
//      exponent, is multiplied by the 128 leading bits of 5^exp10, from
//      which the double's 53 bits and its rounding follow, unless the
//      product's error could change them;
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

#include "number/powers_of_five.h"

namespace {

constexpr int EXACT_FIVE_MAX = 27;  // 5^27 is the largest below 2^64
constexpr uint64_t DOUBLE_INFINITY_BITS = 0x7FFULL << 52;
constexpr int DOUBLE_EXPONENT_INFINITE = 0x7FF;

// floor(exp10 * log2 10) for every exponent of the table, as its maker
// checks.
inline int floor_log2_of_ten_to(int exp10) { return (exp10 * 217706) >> 16; }

// Stage 2, for a mantissa that is not 0: the bits of the nearest double, or
// false when the 128-bit product cannot tell them.
//
// The table's entry for exp10 is 5^exp10 truncated to 128 bits, so the
// product from which the bits are taken is at most a little below the
// exact value: in units of the second word, by less than one after the
// first multiplication and less than two after the second. Only a carry
// out of the bits below the kept 54 could change those, and it can only
// happen where those bits are all ones: the first word's nine lowest bits,
// and then the second word at its top.
bool eisel_lemire_bits(uint64_t mantissa, int exp10, uint64_t& bits) {
    if (exp10 < POWER_OF_FIVE_SMALLEST) {  // below half the least subnormal
        bits = 0;
        return true;
    }
    if (exp10 > POWER_OF_FIVE_LARGEST) {  // beyond the largest double
        bits = DOUBLE_INFINITY_BITS;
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
        if ((p.high & LOW_BITS) == LOW_BITS && p.low >= ~uint64_t{0} - 1) return false;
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

// mantissa * 10^exp10, the mantissa exact, as the nearest double by stages
// 1 to 3; false when they cannot tell.
bool exact_mantissa_value(uint64_t mantissa, int exp10, double& magnitude) {
    if (mantissa == 0) {  // zero whatever the exponent
        magnitude = 0.0;
        return true;
    }
    if (exact_operands_value(mantissa, exp10, magnitude)) return true;
    uint64_t bits;
    if (!eisel_lemire_bits(mantissa, exp10, bits)) {
        return binary_fraction_value(mantissa, exp10, magnitude);
    }
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    return true;
}

// Stage 4, for a number whose digits go on past the kept ones: its value
// lies above digits * 10^exp10 and below (digits + 1) * 10^exp10, so where
// both round to the same double that is the answer. False otherwise.
bool bracket_value(uint64_t digits, int exp10, double& magnitude) {
    double above;
    return exact_mantissa_value(digits, exp10, magnitude) &&
           exact_mantissa_value(digits + 1, exp10, above) &&
           std::memcmp(&magnitude, &above, sizeof magnitude) == 0;
}

// Stage 5: strtod on the number's text, which alone holds all its digits.
// The scan marked where the text that strtod reads ends: before an
// exponent letter that no digit follows, which means "times one" here and
// which strtod would not take.
double strtod_value(const NumberScan& s) {
    // A sign and NUMBER_TEXT_LIMIT characters, and the terminator. The
    // program never calls setlocale, so strtod's point is '.'.
    char text[1 + NUMBER_TEXT_LIMIT + 1];
    const size_t length = static_cast<size_t>(s.value_end - s.first);
    std::memcpy(text, s.first, length);
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

const char* scan_long_digits(NumberScan& s, const char* p, const char* lim, bool after_point) {
    int kept = 0;  // the significant digits in s.digits
    for (uint64_t rest = s.digits; rest != 0; rest /= 10) ++kept;
    for (; p < lim; ++p) {
        if (*p == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(static_cast<unsigned char>(*p))) break;
        const unsigned digit = static_cast<unsigned char>(*p - '0');
        if (kept == 0 && digit == 0) {  // a leading zero
            s.exp10 -= after_point;
        } else if (kept < NUMBER_DIGITS_KEPT) {
            s.digits = s.digits * 10 + digit;
            ++kept;
            s.exp10 -= after_point;
        } else {
            s.dropped |= digit != 0;
            s.exp10 += !after_point;
        }
    }
    return p;
}

double later_stages_value(const NumberScan& s) {
    double magnitude;
    const bool told = s.dropped ? bracket_value(s.digits, s.exp10, magnitude)
                                : exact_mantissa_value(s.digits, s.exp10, magnitude);
    if (!told) return strtod_value(s);
    return s.negative ? -magnitude : magnitude;
}
