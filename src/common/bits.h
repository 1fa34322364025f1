// Bit helpers of the number reader and the statistics: counting zero
// bits, the 128-bit product of two 64-bit numbers, a double's fraction
// mask and the hash of the statistics' tables. Also the one check that the
// arithmetic is the same on every build.
//
// Each helper has a plain version in standard C++, compiled by every build,
// and, where GCC or clang offer one, a version on their builtin or 128-bit
// integer. Which one the program uses is chosen at the end of this file,
// and only there; a build with QUARVEL_PLAIN_BITS defined takes the plain
// versions that MSVC takes. The tests hold each plain version to the
// builtin one on edge and random inputs.
#pragma once

#include <cfloat>
#include <cstdint>

// Every operation rounds to double before the next one sees it: no wider
// intermediate results, as the x87 unit gives unless told to use SSE2.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must round each result to double: on 32-bit x86 "
              "build with -msse2 -mfpmath=sse, or the report's figures change");

// The fraction field of a double's bits, below its 11 exponent bits.
constexpr uint64_t DOUBLE_FRACTION_MASK = (uint64_t{1} << 52) - 1;

// The 128-bit product of two 64-bit numbers.
struct Product128 {
    uint64_t high;
    uint64_t low;
};

// The plain versions.

// The number of zero bits below the lowest set bit; bits is not 0.
inline int count_trailing_zeros_plain(uint64_t bits) {
    int count = 0;
    for (; (bits & 1) == 0; bits >>= 1) ++count;
    return count;
}

// The number of zero bits above the highest set bit; bits is not 0.
inline int count_leading_zeros_plain(uint64_t bits) {
    int count = 0;
    for (; (bits >> 63) == 0; bits <<= 1) ++count;
    return count;
}

// Four 32-bit products, for machines without a 128-bit integer.
inline Product128 multiply_64x64_plain(uint64_t a, uint64_t b) {
    const uint64_t a_low = a & 0xFFFFFFFF, a_high = a >> 32;
    const uint64_t b_low = b & 0xFFFFFFFF, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low;
    const uint64_t high_low = a_high * b_low;
    const uint64_t low_high = a_low * b_high;
    const uint64_t high_high = a_high * b_high;
    const uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + low_high;
    return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFF)};
}

// Fibonacci hashing: the top bits of the product mix all of the key, so a
// table of 2^k slots takes the product's top k bits.
inline uint64_t fibonacci_hash(uint64_t key) { return key * 0x9E3779B97F4A7C15ULL; }

// A function inlined into every caller, where the compiler alone would not:
// the spelling any compiler takes, and GCC's and clang's.
#define QUARVEL_ALWAYS_INLINE_PLAIN inline

// The compiler's versions.

#if defined(__GNUC__) || defined(__clang__)
#define QUARVEL_HAVE_BIT_BUILTINS 1
#define QUARVEL_ALWAYS_INLINE_GNU [[gnu::always_inline]] inline
inline int count_trailing_zeros_builtin(uint64_t bits) { return __builtin_ctzll(bits); }
inline int count_leading_zeros_builtin(uint64_t bits) { return __builtin_clzll(bits); }
#endif

#if defined(__SIZEOF_INT128__)
#define QUARVEL_HAVE_INT128 1
// __extension__: the type is the compiler's, not standard C++.
__extension__ typedef unsigned __int128 Unsigned128;
inline Product128 multiply_64x64_int128(uint64_t a, uint64_t b) {
    Unsigned128 p = static_cast<Unsigned128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}
#endif

// The choice: the compiler's versions where there are any, unless the
// build asks for the plain ones.

#if defined(QUARVEL_HAVE_BIT_BUILTINS) && !defined(QUARVEL_PLAIN_BITS)
#define QUARVEL_ALWAYS_INLINE QUARVEL_ALWAYS_INLINE_GNU
inline int count_trailing_zeros(uint64_t bits) { return count_trailing_zeros_builtin(bits); }
inline int count_leading_zeros(uint64_t bits) { return count_leading_zeros_builtin(bits); }
#else
#define QUARVEL_ALWAYS_INLINE QUARVEL_ALWAYS_INLINE_PLAIN
inline int count_trailing_zeros(uint64_t bits) { return count_trailing_zeros_plain(bits); }
inline int count_leading_zeros(uint64_t bits) { return count_leading_zeros_plain(bits); }
#endif

#if defined(QUARVEL_HAVE_INT128) && !defined(QUARVEL_PLAIN_BITS)
inline Product128 multiply_64x64(uint64_t a, uint64_t b) { return multiply_64x64_int128(a, b); }
#else
inline Product128 multiply_64x64(uint64_t a, uint64_t b) { return multiply_64x64_plain(a, b); }
#endif
