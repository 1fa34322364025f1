// Differential check of the fourth powers: the program's, a block at a time
// and one at a time, against the system's pow(y, 4), bit for bit.
//
//   power_check COUNT [SEED] [--report]
//
// The kinds of y: any bit pattern; zeros, infinities and NaNs; powers of
// two; the doubles nearest decimals as records print them; magnitudes whose
// fourth powers overflow, underflow or go subnormal; short mantissas, whose
// fourth powers are exact or exact midpoints between two doubles; and
// values a few units in some place from 1, 2^(1/4), 2^(1/2) or 2^(3/4)
// times a power of two, whose fourth powers lie close to a double or to a
// midpoint. Each finite y's fourth power is also computed exactly, from
// the integer product of its mantissa, to tell how often pow itself is not
// correctly rounded and how close to a midpoint those cases lie.
//
// Prints, for each kind, how many values differ. Without --report any
// difference is a failure (exit 1): on x86-64 Linux the fourth powers must have
// glibc's bits. With --report the counts are all: for systems whose pow may
// round differently (32-bit x86, Windows). Standard C++ only, so that it
// builds for Windows too.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "double_bits.h"
#include "count_argument.h"
#include "splitmix.h"
#include "stats/fourth_powers.h"

namespace {

// ---- y^4 exactly -------------------------------------------------------

// r = a * b, little-endian 32-bit limbs; r has na + nb limbs.
void multiply(const uint32_t* a, int na, const uint32_t* b, int nb, uint32_t* r) {
    for (int i = 0; i < na + nb; ++i) r[i] = 0;
    for (int i = 0; i < na; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < nb; ++j) {
            const uint64_t t = uint64_t{a[i]} * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        r[i + nb] = static_cast<uint32_t>(carry);
    }
}

// A 256-bit integer, and the 64 bits of it from bit `from` up; bits below
// 0 and above 255 are zeros.
struct Wide {
    uint64_t word[4];

    uint64_t word_at(int i) const { return i >= 0 && i < 4 ? word[i] : 0; }
    uint64_t bits_from(int from) const {
        const int index = from >= 0 ? from / 64 : -((63 - from) / 64);
        const int offset = from - 64 * index;
        const uint64_t low = word_at(index) >> offset;
        return offset == 0 ? low : low | word_at(index + 1) << (64 - offset);
    }
    bool bit(int at) const { return (bits_from(at) & 1) != 0; }
    // Whether every bit below `at` is 0.
    bool zero_below(int at) const {
        for (int i = 0; i < 4; ++i) {
            const int low = 64 * i;
            if (at <= low) break;
            const uint64_t mask = at - low >= 64 ? ~uint64_t{0} : (uint64_t{1} << (at - low)) - 1;
            if ((word[i] & mask) != 0) return false;
        }
        return true;
    }
    int bit_length() const {
        for (int i = 3; i >= 0; --i) {
            if (word[i] == 0) continue;
            int n = 64 * i;
            for (uint64_t w = word[i]; w != 0; w >>= 1) ++n;
            return n;
        }
        return 0;
    }
};

struct IntegerFourth {
    double value;         // y^4 rounded once, to nearest, ties to even
    double from_midpoint;  // |y^4 - nearest midpoint| in units in the last place; 0.5 if exact
};

// For finite y other than zero: |y| = m * 2^q with m an integer of at most
// 53 bits, so y^4 = m^4 * 2^(4q), m^4 an integer of at most 212 bits.
IntegerFourth fourth_power_by_integers(double y) {
    const uint64_t bits = bits_of(y) & ~(uint64_t{1} << 63);
    const int field = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    int q = -1074;
    if (field != 0) {
        m |= uint64_t{1} << 52;
        q = field - 1075;
    }
    const uint32_t m_limbs[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    uint32_t square_limbs[4], fourth_limbs[8];
    multiply(m_limbs, 2, m_limbs, 2, square_limbs);
    multiply(square_limbs, 4, square_limbs, 4, fourth_limbs);
    Wide p;
    for (int i = 0; i < 4; ++i) p.word[i] = uint64_t{fourth_limbs[2 * i]} | uint64_t{fourth_limbs[2 * i + 1]} << 32;

    const int top = p.bit_length() - 1 + 4 * q;  // y^4 is in [2^top, 2^(top + 1))
    if (top > 1023) return {HUGE_VAL, 0.5};
    const int unit = top - 52 > -1074 ? top - 52 : -1074;  // the last place's power of two
    const int below = unit - 4 * q;                          // bits of m^4 below the last place
    if (below <= 0) return {std::ldexp(static_cast<double>(p.bits_from(0)), 4 * q), 0.5};
    uint64_t kept = p.bits_from(below) & ((uint64_t{1} << 53) - 1);
    const bool half = p.bit(below - 1);
    const bool beyond_half = !p.zero_below(below - 1);
    if (half && (beyond_half || (kept & 1) != 0)) ++kept;
    const double fraction = static_cast<double>(p.bits_from(below - 64) >> 11) * 0x1p-53;
    return {std::ldexp(static_cast<double>(kept), unit), std::fabs(fraction - 0.5)};
}

// ---- The kinds of y ----------------------------------------------------

enum Kind {
    BIT_PATTERNS,
    SPECIAL,
    POWERS_OF_TWO,
    RECORD_DECIMALS,
    RANGE_EDGES,
    SHORT_MANTISSAS,
    NEAR_ROUND,
    KIND_COUNT
};
const char* const KIND_NAMES[KIND_COUNT] = {
    "bit patterns", "zeros, infinities, NaNs", "powers of two", "record decimals",
    "range edges",  "short mantissas",         "near round values"};

double with_random_sign(Splitmix& random, double v) { return random.chance(50) ? -v : v; }

// k units in the last place from v, within the finite positive doubles.
double walked(double v, int64_t k) {
    const int64_t bits = static_cast<int64_t>(bits_of(v)) + k;
    if (bits < 1) return from_bits(1);
    if (bits > 0x7FEFFFFFFFFFFFFF) return from_bits(0x7FEFFFFFFFFFFFFF);
    return from_bits(static_cast<uint64_t>(bits));
}

double special(Splitmix& random) {
    const double values[] = {0.0,
                             HUGE_VAL,
                             from_bits(1),                   // the least subnormal
                             from_bits(0x000FFFFFFFFFFFFF),  // the largest subnormal
                             from_bits(0x0010000000000000),  // the least normal
                             from_bits(0x7FEFFFFFFFFFFFFF),  // the largest double
                             1.0};
    const uint64_t r = random.below(10);
    if (r < 3) {  // NaNs, quiet and signalling, any payload
        uint64_t fraction = random.next() >> 12;
        if (fraction == 0) fraction = 1;
        return with_random_sign(random, from_bits(uint64_t{0x7FF} << 52 | fraction));
    }
    const double v = values[random.below(sizeof values / sizeof *values)];
    return with_random_sign(random, r < 5 || std::isinf(v) || v == 0.0 ? v : walked(v, static_cast<int64_t>(random.below(5)) - 2));
}

// Values as records hold them, given as decimal text and read back.
double record_decimal(Splitmix& random) {
    double v;
    switch (random.below(3)) {
        case 0: {  // a few G of noise, at one of several scales
            static const double SCALES[] = {0.001, 0.01, 0.1, 0.5, 1, 2, 5, 10, 50};
            v = random.normal() * SCALES[random.below(sizeof SCALES / sizeof *SCALES)];
            break;
        }
        case 1:
            v = (random.uniform() * 2 - 1) * static_cast<double>(1 + random.below(20));
            break;
        default: {  // a converter's code times its step
            const int code_bits = 8 + static_cast<int>(random.below(17));
            const double code = static_cast<double>(random.below(uint64_t{1} << code_bits)) -
                                std::ldexp(1.0, code_bits - 1);
            v = code * (static_cast<double>(1 + random.below(20)) / std::ldexp(1.0, code_bits - 1));
            break;
        }
    }
    char text[64];
    switch (random.below(5)) {
        case 0: std::snprintf(text, sizeof text, "%.6f", v); break;
        case 1: std::snprintf(text, sizeof text, "%.7e", v); break;
        case 2: std::snprintf(text, sizeof text, "%.18e", v); break;
        case 3: std::snprintf(text, sizeof text, "%.17g", v); break;
        default: *std::to_chars(text, text + sizeof text - 1, v).ptr = '\0'; break;
    }
    return std::strtod(text, nullptr);
}

// |y| near 2^256, where y^4 overflows, and from 2^-254 down past 2^-269,
// where y^4 is no longer normal, loses its digits as a subnormal, and
// rounds to zero; and a few units from each threshold.
double range_edge(Splitmix& random) {
    if (random.chance(60)) {
        const int e = random.chance(25) ? 250 + static_cast<int>(random.below(6))
                                        : -272 + static_cast<int>(random.below(19));
        return with_random_sign(random, std::ldexp(1.0 + random.uniform(), e));
    }
    static const double THRESHOLDS[] = {
        std::pow(0x1.fffffffffffffp1023, 0.25),  // the largest double
        0x1p256,                                 // y^4 = 2^1024
        std::pow(2.0, -255.5),                   // y^4 = the least normal
        0x1p-256,                                // y^4 = 2^-1024
        std::pow(2.0, -268.5),                   // y^4 = the least subnormal
        std::pow(2.0, -268.75),                  // y^4 = half of it
        0x1p-268,
        0x1p-269};
    const double t = THRESHOLDS[random.below(sizeof THRESHOLDS / sizeof *THRESHOLDS)];
    const int64_t k = static_cast<int64_t>(random.below(4001)) - 2000;
    return with_random_sign(random, walked(t, random.chance(50) ? k : k / 100));
}

// An odd integer of 1 to 30 bits times a power of two: y^4 exact up to 13
// bits; an exact midpoint for the odd integers from 9742 to 11585, whose
// fourth powers have 54 bits; just past a midpoint or a double for more.
double short_mantissa(Splitmix& random) {
    uint64_t odd;
    int bit_count;
    if (random.chance(25)) {
        odd = (9742 + random.below(11586 - 9742)) | 1;
        bit_count = 14;
    } else {
        bit_count = 1 + static_cast<int>(random.below(30));
        odd = (random.next() >> (64 - bit_count)) | 1 | uint64_t{1} << (bit_count - 1);
    }
    const int e = random.chance(80) ? static_cast<int>(random.below(500)) - 250 - bit_count
                                    : static_cast<int>(random.below(560)) - 290;
    return with_random_sign(random, std::ldexp(static_cast<double>(odd), e));
}

// A few units, in one place or another, from 1, 2^(1/4), 2^(1/2) or
// 2^(3/4) times a power of two: y^4 just off a double, or off a power of
// two, where the binade changes, or, with the units at about 2^-26 of y,
// just off a midpoint.
double near_round(Splitmix& random) {
    static const double BASES[] = {1.0, std::pow(2.0, 0.25), std::sqrt(2.0), std::pow(2.0, 0.75)};
    const double base = std::ldexp(BASES[random.below(4)], static_cast<int>(random.below(500)) - 250);
    const int place = random.chance(40) ? 22 + static_cast<int>(random.below(8)) : static_cast<int>(random.below(45));
    const int64_t units = static_cast<int64_t>(1 + random.below(random.chance(50) ? 8 : 4096));
    const int64_t step = units * (int64_t{1} << place);
    return with_random_sign(random, walked(base, random.chance(50) ? step : -step));
}

double generate(Kind kind, Splitmix& random) {
    switch (kind) {
        case BIT_PATTERNS: return from_bits(random.next());
        case SPECIAL: return special(random);
        case POWERS_OF_TWO: {
            const double v = std::ldexp(1.0, static_cast<int>(random.below(2098)) - 1074);
            return with_random_sign(random, random.chance(80) ? v : walked(v, random.chance(50) ? 1 : -1));
        }
        case RECORD_DECIMALS: return record_decimal(random);
        case RANGE_EDGES: return range_edge(random);
        case SHORT_MANTISSAS: return short_mantissa(random);
        case NEAR_ROUND: return near_round(random);
        case KIND_COUNT: break;
    }
    return 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    bool report = false;
    int numbers = 0;
    unsigned long long count = 0, seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (numbers < 2 && parse_count(argv[i], numbers == 0 ? count : seed)) {
            ++numbers;
        } else {
            numbers = -1;
            break;
        }
    }
    if (numbers < 1) {
        std::fprintf(stderr, "usage: power_check COUNT [SEED] [--report]\n");
        return 2;
    }

    // Read at run time, so that no compiler turns pow(y, 4) into
    // multiplications: the reference is the library's pow.
    volatile double four = 4.0;
    Splitmix random{seed};
    unsigned long long values[KIND_COUNT] = {}, differ[KIND_COUNT] = {};
    unsigned long long misrounded[KIND_COUNT] = {}, near_midpoint[KIND_COUNT] = {};
    double farthest_misrounded = 0.0;
    unsigned long long differences = 0;

    // The program's way: a block's powers computed together, the few near
    // a midpoint filled from pow. Each value is also held to the way of
    // one amplitude alone.
    static FourthPowers powers;  // 128 KiB
    static double block[PAIR_BLOCK_SIZE], block_powers[PAIR_BLOCK_SIZE];
    static Kind kinds[PAIR_BLOCK_SIZE];
    size_t at = 0, filled = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        if (at == filled) {
            const unsigned long long left = count - i;
            filled = left < PAIR_BLOCK_SIZE ? static_cast<size_t>(left) : PAIR_BLOCK_SIZE;
            for (size_t k = 0; k < filled; ++k) {
                kinds[k] = static_cast<Kind>(random.below(KIND_COUNT));
                block[k] = generate(kinds[k], random);
            }
            powers.compute(block, filled, block_powers);
            at = 0;
        }
        const Kind kind = kinds[at];
        const double y = block[at];
        const double from_block = block_powers[at];
        ++at;
        ++values[kind];
        const double want = std::pow(y, four);
        // The first of the two ways that differs from pow, if either does.
        const double got = bits_of(from_block) != bits_of(want) ? from_block : powers.of(y);
        if (bits_of(got) != bits_of(want)) {
            ++differ[kind];
            if (++differences <= 10) {
                std::printf("differs (%s): y = %a (0x%016llx)\n  fourth power %a (0x%016llx)\n"
                            "  pow          %a (0x%016llx)\n",
                            KIND_NAMES[kind], y, static_cast<unsigned long long>(bits_of(y)), got,
                            static_cast<unsigned long long>(bits_of(got)), want,
                            static_cast<unsigned long long>(bits_of(want)));
            }
        }
        if (!std::isfinite(y) || y == 0.0) continue;
        const IntegerFourth exact = fourth_power_by_integers(y);
        if (exact.from_midpoint < 1.0 / 16) ++near_midpoint[kind];
        if (bits_of(exact.value) != bits_of(want)) {
            ++misrounded[kind];
            if (exact.from_midpoint > farthest_misrounded) farthest_misrounded = exact.from_midpoint;
        }
    }

    std::printf("power_check: seed %llu, %llu values%s\n", seed, count, report ? ", report only" : "");
    std::printf("  %-24s %12s %9s %14s %16s\n", "kind", "values", "differ", "pow misrounds",
                "within 1/16 ulp");
    unsigned long long all_misrounded = 0, all_near = 0;
    for (int k = 0; k < KIND_COUNT; ++k) {
        std::printf("  %-24s %12llu %9llu %14llu %16llu\n", KIND_NAMES[k], values[k], differ[k],
                    misrounded[k], near_midpoint[k]);
        all_misrounded += misrounded[k];
        all_near += near_midpoint[k];
    }
    std::printf("  %-24s %12llu %9llu %14llu %16llu\n", "all", count, differences, all_misrounded,
                all_near);
    // Where pow is not correctly rounded, how far from a midpoint y^4 lay:
    // the band within which the fourth powers must leave the answer to pow.
    if (all_misrounded > 0) {
        std::printf("pow not correctly rounded on %llu values, each within %.3g ulp of a midpoint\n",
                    all_misrounded, farthest_misrounded);
    }
    return differences == 0 || report ? 0 : 1;
}
