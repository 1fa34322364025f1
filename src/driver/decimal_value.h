// The value of a decimal number, mantissa * 10^exp10, as the nearest double
// (ties to even), without strtod for all but the rarest numbers:
//
//   1. a mantissa and a power of ten that are both exact doubles take one
//      correctly rounded multiplication or division;
//   2. any other mantissa of up to nineteen digits, with any exponent, takes
//      the Eisel-Lemire method: the mantissa times the 128 leading bits of
//      5^exp10, from which the double's 53 bits and its rounding follow,
//      unless the product's error could change them;
//   3. a decimal that step 2 leaves undecided because it is a binary
//      fraction, such as 0.0625 written with nineteen digits, is divided
//      exactly by its power of five;
//   4. what none of these decides is left to the caller, which asks strtod.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "driver/powers_of_five.h"
#include "common/bits.h"

constexpr uint64_t EXACT_MANTISSA_MAX = 1ULL << 53;  // every integer up to here is a double
constexpr int EXACT_POWER_MAX = 22;                  // 10^22 is the largest exact power of ten
constexpr int EXACT_FIVE_MAX = 27;                   // 5^27 is the largest below 2^64

constexpr double POWERS_OF_TEN[EXACT_POWER_MAX + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

constexpr uint64_t DOUBLE_INFINITY_BITS = 0x7FFULL << 52;
constexpr int DOUBLE_EXPONENT_INFINITE = 0x7FF;

// Step 1: both operands are exact, so the one rounding of the product or
// quotient is the correctly rounded value. False when they are not. Short
// decimals take it: without it R1 takes 29% more time, R2 21% and the
// integer codes 18% (pinned A/B, 7 rounds).
inline bool exact_operands_value(uint64_t mantissa, int exp10, double& magnitude) {
    if (mantissa > EXACT_MANTISSA_MAX || exp10 < -EXACT_POWER_MAX || exp10 > EXACT_POWER_MAX) {
        return false;
    }
    magnitude = exp10 < 0 ? static_cast<double>(mantissa) / POWERS_OF_TEN[-exp10]
                          : static_cast<double>(mantissa) * POWERS_OF_TEN[exp10];
    return true;
}

// floor(exp10 * log2 10) for every exponent of the table, as its maker
// checks.
inline int floor_log2_of_ten_to(int exp10) { return (exp10 * 217706) >> 16; }

// Step 2, for a mantissa that is not 0: the bits of the nearest double, or
// false when the 128-bit product cannot tell them.
//
// The table's entry for exp10 is 5^exp10 truncated to 128 bits, so the
// product from which the bits are taken is at most a little below the
// exact value: in units of the second word, by less than one after the
// first multiplication and less than two after the second. Only a carry
// out of the bits below the kept 54 could change those, and it can only
// happen where those bits are all ones: the first word's nine lowest bits,
// and then the second word at its top.
inline bool eisel_lemire_bits(uint64_t mantissa, int exp10, uint64_t& bits) {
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

// Step 3. Where 5^-exp10 divides the mantissa, for exp10 from -27 to -1,
// the value is a binary fraction, m 2^exp10 with the integer m = mantissa /
// 5^-exp10: converting m to a double rounds it once, to nearest and ties to
// even, and the scaling by 2^exp10 is exact. Such values, exact doubles and
// the halfway points between two, are what the table's shortfall leaves
// step 2 unable to tell; times at a rate of a power of two are made of
// them. False for any other decimal.
inline bool binary_fraction_value(uint64_t mantissa, int exp10, double& magnitude) {
    if (exp10 >= 0 || exp10 < -EXACT_FIVE_MAX) return false;
    uint64_t five = 1;
    for (int k = exp10; k < 0; ++k) five *= 5;
    if (mantissa % five != 0) return false;
    magnitude = std::ldexp(static_cast<double>(mantissa / five), exp10);
    return true;
}

// mantissa * 10^exp10, the mantissa exact, as the nearest double; false
// when steps 1 to 3 cannot tell.
inline bool decimal_magnitude(uint64_t mantissa, int exp10, double& magnitude) {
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
