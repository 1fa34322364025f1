// The few things the program asks of its compiler beyond standard C++, in
// one place: GCC and clang get their builtins, any other compiler the same
// logic in plain code. Also the one check that the arithmetic is the same
// on every build.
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

// Starts loading the cache line at p, for a read soon after.
inline void prefetch(const void* p) { __builtin_prefetch(p); }

// Inlined into every caller, where the compiler alone would not.
#define QUARVEL_ALWAYS_INLINE [[gnu::always_inline]] inline

#else

inline int count_trailing_zeros(uint64_t bits) {
    int count = 0;
    for (; (bits & 1) == 0; bits >>= 1) ++count;
    return count;
}

inline void prefetch(const void*) {}

#define QUARVEL_ALWAYS_INLINE inline

#endif
