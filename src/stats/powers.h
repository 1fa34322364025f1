// The powers of an amplitude that the statistics sum: its square and its
// fourth power, each with the bits of the standard power function.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/bits.h"

// The square of the standard power function, pow(y, 2). The exact square
// rounded once is what pow(y, 2) means and what the compiler makes of it
// when optimising; spelling it out keeps every build, optimised or not,
// to the same bits.
inline double square(double y) { return y * y; }

// Magnitudes from 2^-200 to below 2^200, by their biased exponents: their
// fourth powers are normal doubles.
constexpr uint64_t FOURTH_POWER_EXPONENT_MIN = 1023 - 200;
constexpr uint64_t FOURTH_POWER_EXPONENT_SPAN = 400;

// pow's fourth powers of the amplitudes that need it, kept by their bits:
// a record's amplitudes come again and again, and these are the ones that
// would cost a call of pow each time: without them R1 takes 10% more time
// (pinned A/B, 15 rounds, Intel Xeon). Direct-mapped, so a miss costs one
// call of pow, no more, whatever the record. 8192 slots, 128 KiB, half
// the smallest L2 cache of the processors it is built for: a converter of
// 16 bits gives some 8000 amplitudes near a midpoint, one in eight of its
// 65536, and at 1024 slots they pushed each other out, so that the integer
// codes record spent a tenth of its time in pow. At 8192 pow takes a third
// of the instructions it did there, and the codes take 0.97 of the time,
// every other record 0.97 to 1.02 (pinned A/B, 41 rounds, AMD EPYC;
// bench/README.md). Slots start as +0.0, which never comes here. Its owner
// is the record that sums the powers, which costs nothing against a
// process-wide table (0.99 to 1.02 on every record; pinned A/B, 15 rounds,
// Intel Xeon; bench/README.md).
constexpr int POW_MEMO_BITS = 13;
struct PowMemo {
    struct Slot {
        uint64_t y_bits;
        double power;
    };
    Slot slots[1u << POW_MEMO_BITS] = {};

    // pow(y, 4), y's bits given.
    double remembered_pow(double y, uint64_t bits) {
        Slot& slot = slots[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - POW_MEMO_BITS)];
        if (slot.y_bits != bits) slot = Slot{bits, std::pow(y, 4)};
        return slot.power;
    }
};

// pow(y, 4) with pow's bits, at about half pow's cost. With y = m 2^k and m an
// integer of 53 bits, m^4 is formed to 64 leading bits from two 64-bit
// products, short of the exact value by less than 1/128 of a unit in the
// last place of the result. Rounded to 53 bits, that is the correctly
// rounded y^4 wherever y^4 lies more than 1/16 of a unit from the midpoint
// between two doubles; glibc's pow errs by at most 0.54 of a unit, so there
// it cannot have rounded the other way. Within 1/16 of a unit of a midpoint
// (one value in eight, exact ties among them), and for magnitudes whose
// powers leave the normal range, pow itself answers.
inline double fourth_power(double y, PowMemo& memo) {
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    const uint64_t biased = bits >> 52 & 0x7FF;
    if (biased - FOURTH_POWER_EXPONENT_MIN >= FOURTH_POWER_EXPONENT_SPAN) return std::pow(y, 4);
    const uint64_t m = (bits & DOUBLE_FRACTION_MASK) | uint64_t{1} << 52;

    // m^2 is exact, 2^104 <= m^2 < 2^106; its leading 64 bits fall short of
    // m^2 / 2^42 by less than 2^-62 of it.
    const Product128 m2 = multiply_64x64(m, m);
    const uint64_t leading = m2.high << 22 | m2.low >> 42;
    // Their square, 2^124 <= p < 2^128, with its top bit brought to bit 63:
    // 53 bits of mantissa, then the fraction of a unit below them.
    const Product128 p = multiply_64x64(leading, leading);
    const int z = count_leading_zeros(p.high);
    const uint64_t top = p.high << z | (p.low >> 1) >> (63 - z);

    // The fraction's first four bits, in sixteenths of a unit: 7 or 8 lie
    // within 1/16 of the midpoint, or, with the shortfall, just outside it.
    const uint64_t sixteenths = top >> 7 & 0xF;
    if (sixteenths == 7 || sixteenths == 8) return memo.remembered_pow(y, bits);
    uint64_t mantissa = (top >> 11) + (top >> 10 & 1);
    int64_t exponent = 4 * static_cast<int64_t>(biased) - z - 3066;  // biased, of y^4
    if (mantissa >> 53 != 0) {  // rounded up to the next power of two
        mantissa >>= 1;
        ++exponent;
    }
    const uint64_t power_bits =
        static_cast<uint64_t>(exponent) << 52 | (mantissa & DOUBLE_FRACTION_MASK);
    double power;
    std::memcpy(&power, &power_bits, sizeof power);
    return power;
}
