// The powers of an amplitude that the statistics sum: its square and its
// fourth power, each with the bits of the standard power function.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/bits.h"
#include "common/pair_block.h"

// The square of the standard power function, pow(y, 2). The exact square
// rounded once is what pow(y, 2) means and what the compiler makes of it
// when optimising; spelling it out keeps every build, optimised or not,
// to the same bits.
inline double square(double y) { return y * y; }

// Magnitudes from 2^-200 to below 2^200, by their biased exponents: their
// fourth powers are normal doubles.
constexpr uint64_t FOURTH_POWER_EXPONENT_MIN = 1023 - 200;
constexpr uint64_t FOURTH_POWER_EXPONENT_SPAN = 400;

// y^4 computed from y's mantissa in integers, and whether pow must be asked
// instead. With y's 53-bit mantissa at the top of a word, a = m 2^11, the
// leading word of a^2 is squared and the leading word of that kept: short
// of a^4 / 2^192 by less than three units, and so, brought to the top of a
// word, short of the exact value by less than 3/256 of a unit in the last
// place of the result. Rounded to 53 bits, that is the correctly rounded
// y^4 wherever y^4 lies more than 1/16 of a unit from the midpoint between
// two doubles; glibc's pow errs by at most 0.54 of a unit, so there it
// cannot have rounded the other way. Within 1/16 of a unit of a midpoint
// (one value in eight, exact ties among them), and for magnitudes whose
// powers leave the normal range, the result is not used: ask_pow is set.
// No branch depends on y, so that a loop over a block runs without
// mispredictions however the amplitudes fall.
inline double fourth_power_computed(double y, bool& ask_pow) {
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const uint64_t biased = bits >> 52 & 0x7FF;
    const bool out_of_range = biased - FOURTH_POWER_EXPONENT_MIN >= FOURTH_POWER_EXPONENT_SPAN;

    // 2^63 <= a < 2^64, so 2^62 <= h < 2^64 and 2^60 <= q < 2^64. h falls
    // short of a^2 / 2^64 by less than one unit, so h^2 / 2^64 falls short
    // of a^4 / 2^192 by less than two, and q, its floor, by less than three.
    const uint64_t a = bits << 11 | uint64_t{1} << 63;
    const uint64_t h = multiply_64x64(a, a).high;
    const uint64_t q = multiply_64x64(h, h).high;
    // With its top bit brought to bit 63: 53 bits of mantissa, then the
    // fraction of a unit below them.
    const int z = count_leading_zeros(q);
    const uint64_t top = q << z;

    // The fraction's first four bits, in sixteenths of a unit: 7 or 8 lie
    // within 1/16 of the midpoint, or, with the shortfall, just outside it.
    const uint64_t sixteenths = top >> 7 & 0xF;
    ask_pow = out_of_range | (sixteenths - 7 < 2);
    // The mantissa, rounded, keeps its leading bit, which adds one to the
    // exponent field below it; a rounding that carries into the next power
    // of two adds one more and leaves the fraction 0, as it should.
    const uint64_t mantissa = (top >> 11) + (top >> 10 & 1);
    const uint64_t exponent = 4 * biased - static_cast<uint64_t>(z) - 3067;  // biased, of y^4, less one
    const uint64_t power_bits = (exponent << 52) + mantissa;
    double power;
    std::memcpy(&power, &power_bits, sizeof power);
    return power;
}

// pow(y, 4) for the amplitudes of a record, with pow's bits, mostly without
// calling pow. The amplitudes that need pow are kept with their powers in
// a memo: a record's amplitudes come again and again, a quantised one's
// above all, and each would cost a call of pow every time. Direct-mapped,
// so a miss costs one call of pow, no more, whatever the record. 8192
// slots, 128 KiB, within the second-level cache: a converter of 16 bits
// gives some 8000 amplitudes near a midpoint, one in eight of its 65536,
// and a smaller table lets them push each other out (bench/README.md,
// "Fourth powers").
class FourthPowers {
public:
    // y4[i] = pow(y[i], 4) for every i below count. First every power is
    // computed and the places that need pow are gathered, without a
    // branch; then those few are filled.
    void compute(const double* y, std::size_t count, double* y4);
    // pow(y, 4) of one amplitude.
    double of(double y);

private:
    static constexpr int MEMO_BITS = 13;
    struct Slot {
        uint64_t y_bits;
        double power;
    };
    // pow(y, 4) from the memo, which takes it from pow when it lacks it.
    double remembered_pow(double y);

    // Slots start as +0.0 with the power +0.0, which is pow's for it.
    Slot memo_[1u << MEMO_BITS] = {};
    uint32_t pending_[PAIR_BLOCK_SIZE];  // indices, within a block, that need pow
};
