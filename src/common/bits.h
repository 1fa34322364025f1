// Bit helpers that both the number reader and the statistics use: counting
// zero bits, the 128-bit product of two 64-bit numbers and a double's
// fraction mask. GCC and clang get their builtins, any other compiler the
// same logic in plain code. Also the one check that the arithmetic is the
// same on every build.
#pragma once

#include <cfloat>
#include <cstdint>

// Every operation rounds to double before the next one sees it: no wider
// intermediate results, as the x87 unit gives unless told to use SSE2.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must round each result to double: on 32-bit x86 "
              "build with -msse2 -mfpmath=sse, or the report's figures change");

#if defined(__GNUC__) || defined(__clang__)

// The number of zero bits below the lowest set bit; bits is not 0.
inline int count_trailing_zeros(uint64_t bits) { return __builtin_ctzll(bits); }

// Inlined into every caller, where the compiler alone would not.
#define QUARVEL_ALWAYS_INLINE [[gnu::always_inline]] inline

// The number of zero bits above the highest set bit; bits is not 0.
inline int count_leading_zeros(uint64_t bits) { return __builtin_clzll(bits); }

#else

inline int count_trailing_zeros(uint64_t bits) {
    int count = 0;
    for (; (bits & 1) == 0; bits >>= 1) ++count;
    return count;
}

#define QUARVEL_ALWAYS_INLINE inline

inline int count_leading_zeros(uint64_t bits) {
    int count = 0;
    for (; (bits >> 63) == 0; bits <<= 1) ++count;
    return count;
}

#endif

// The fraction field of a double's bits, below its 11 exponent bits.
constexpr uint64_t DOUBLE_FRACTION_MASK = (uint64_t{1} << 52) - 1;

// The 128-bit product of two 64-bit numbers.
struct Product128 {
    uint64_t high;
    uint64_t low;
};

#if defined(__SIZEOF_INT128__)

// __extension__: the type is the compiler's, not standard C++.
__extension__ typedef unsigned __int128 Unsigned128;

inline Product128 multiply_64x64(uint64_t a, uint64_t b) {
    Unsigned128 p = static_cast<Unsigned128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}

#else

// 32-bit x86 and MSVC have no 128-bit integer: four 32-bit products.
inline Product128 multiply_64x64(uint64_t a, uint64_t b) {
    const uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
    const uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low;
    const uint64_t high_low = a_high * b_low;
    const uint64_t low_high = a_low * b_high;
    const uint64_t high_high = a_high * b_high;
    const uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + low_high;
    return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFF)};
}

#endif
