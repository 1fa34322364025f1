// The bit helpers of src/common/bits.h: the plain versions, which builds
// without GCC's or clang's builtins use, and the versions this build uses,
// each held to a definition of its own on edge and random inputs.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "common/bits.h"
#include "splitmix.h"

namespace {

// The definitions: counts from the number of set bits, the product from
// shifts and adds, one bit of the multiplier at a time.
int trailing_zeros_by_count(uint64_t bits) {
    return static_cast<int>(std::bitset<64>((bits & (~bits + 1)) - 1).count());
}

int leading_zeros_by_count(uint64_t bits) {
    for (int shift = 1; shift < 64; shift *= 2) bits |= bits >> shift;
    return 64 - static_cast<int>(std::bitset<64>(bits).count());
}

Product128 product_by_shifts(uint64_t a, uint64_t b) {
    Product128 sum{0, 0};
    for (int i = 0; i < 64; ++i) {
        if ((b >> i & 1) == 0) continue;
        const uint64_t low = i == 0 ? a : a << i;
        const uint64_t high = i == 0 ? 0 : a >> (64 - i);
        sum.low += low;
        sum.high += high + (sum.low < low ? 1 : 0);
    }
    return sum;
}

// Every power of two and every run of ones from either end, 64 + 64 + 63 =
// 191 values, and with pairs also every value of two set bits, 2,016 more;
// all nonzero.
std::vector<uint64_t> edge_values(bool with_pairs) {
    std::vector<uint64_t> values;
    for (int k = 0; k < 64; ++k) {
        values.push_back(uint64_t{1} << k);
        values.push_back(~uint64_t{0} >> k);
        if (k > 0) values.push_back(~uint64_t{0} << k);
        for (int j = 0; with_pairs && j < k; ++j) {
            values.push_back(uint64_t{1} << k | uint64_t{1} << j);
        }
    }
    return values;
}

// A random value with its lowest and highest set bits anywhere: a random
// word shifted by a random count either way; nonzero.
uint64_t random_value(Splitmix& random) {
    uint64_t v = 0;
    while (v == 0) {
        v = random.next();
        const int shift = static_cast<int>(random.below(64));
        v = random.chance(50) ? v >> shift : v << shift;
    }
    return v;
}

constexpr int RANDOM_COUNT = 1000000;

// The 2,207 edge values and a million random ones.
TEST(BitsTest, ZeroCountsMatchTheirDefinitionOnEdgeAndRandomValues) {
    std::vector<uint64_t> values = edge_values(true);
    Splitmix random{20};
    for (int i = 0; i < RANDOM_COUNT; ++i) values.push_back(random_value(random));
    for (uint64_t v : values) {
        const int trailing = trailing_zeros_by_count(v);
        const int leading = leading_zeros_by_count(v);
        ASSERT_EQ(count_trailing_zeros_plain(v), trailing) << std::hex << v;
        ASSERT_EQ(count_trailing_zeros(v), trailing) << std::hex << v;
        ASSERT_EQ(count_leading_zeros_plain(v), leading) << std::hex << v;
        ASSERT_EQ(count_leading_zeros(v), leading) << std::hex << v;
    }
}

// Products of every pair of the 191 edge values with zero and 2^32 + 1
// added, 193 * 193 = 37,249 pairs, and of a million random pairs.
TEST(BitsTest, ProductsMatchTheirDefinitionOnEdgeAndRandomPairs) {
    std::vector<uint64_t> values = edge_values(false);
    values.push_back(0);
    values.push_back((uint64_t{1} << 32) + 1);
    auto check = [](uint64_t a, uint64_t b) {
        const Product128 want = product_by_shifts(a, b);
        const Product128 plain = multiply_64x64_plain(a, b);
        const Product128 used = multiply_64x64(a, b);
        if (plain.high != want.high || plain.low != want.low || used.high != want.high ||
            used.low != want.low) {
            ADD_FAILURE() << std::hex << a << " * " << b << " = " << want.high << ":" << want.low
                          << ", plain " << plain.high << ":" << plain.low << ", used "
                          << used.high << ":" << used.low;
            return false;
        }
        return true;
    };
    for (uint64_t a : values) {
        for (uint64_t b : values) {
            if (!check(a, b)) return;
        }
    }
    Splitmix random{21};
    for (int i = 0; i < RANDOM_COUNT; ++i) {
        if (!check(random_value(random), random_value(random))) return;
    }
}

// Both spellings of the inline request compile and give an ordinary
// function.
QUARVEL_ALWAYS_INLINE_PLAIN int twice_plain(int x) { return 2 * x; }
QUARVEL_ALWAYS_INLINE int twice_used(int x) { return 2 * x; }

TEST(BitsTest, BothSpellingsOfTheInlineRequestCompile) {
    EXPECT_EQ(twice_plain(21), 42);
    EXPECT_EQ(twice_used(21), 42);
}

}  // namespace
