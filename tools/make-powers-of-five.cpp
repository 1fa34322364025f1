// Writes src/number/powers_of_five.h, the table of the decimal conversion:
// for every decimal exponent q from -342 to 308, the 128 leading bits of
// 5^q, truncated (never rounded up), so that each entry is the exact power
// or a little below it.
//
//   q >= 0: 5^q shifted left or right until its top bit is bit 127;
//   q < 0:  floor(2^(z + 127) / 5^-q), where z is the bit length of 5^-q,
//           which puts the top bit at bit 127 too.
//
// The entry for q then stands for 5^q = entry * 2^(floor(q * log2 5) - 127),
// with an error below one unit of the entry's last bit. The program checks
// that floor(q * log2 10), which the conversion computes as
// (q * 217706) >> 16, is right for every q of the table.
//
// Plain big-integer arithmetic on 32-bit limbs, nothing clever: it runs once,
// and the test suite runs it again and compares its output with the header.
//
//   make-powers-of-five > src/number/powers_of_five.h
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int SMALLEST = -342;  // 1e-342 is below half the least subnormal
constexpr int LARGEST = 308;    // 1e309 is beyond the largest double

using Big = std::vector<uint32_t>;  // little-endian limbs

int bit_length(const Big& a) {
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != 0) {
            int bits = 0;
            for (uint32_t v = a[i]; v != 0; v >>= 1) ++bits;
            return static_cast<int>(i) * 32 + bits;
        }
    }
    return 0;
}

bool bit(const Big& a, int i) {
    size_t limb = static_cast<size_t>(i) / 32;
    return limb < a.size() && (a[limb] >> (i % 32) & 1) != 0;
}

void multiply_small(Big& a, uint32_t m) {
    uint64_t carry = 0;
    for (uint32_t& limb : a) {
        uint64_t v = uint64_t{limb} * m + carry;
        limb = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
    if (carry != 0) a.push_back(static_cast<uint32_t>(carry));
}

Big power_of_five(int k) {
    Big a{1};
    for (int i = 0; i < k; ++i) multiply_small(a, 5);
    return a;
}

bool at_least(const Big& a, const Big& b) {
    size_t n = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = n; i-- > 0;) {
        uint32_t x = i < a.size() ? a[i] : 0;
        uint32_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return true;
}

void subtract(Big& a, const Big& b) {
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t v = int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = v < 0;
        a[i] = static_cast<uint32_t>(v + (borrow << 32));
    }
}

void shift_left_one(Big& a, bool low) {
    uint32_t carry = low;
    for (uint32_t& limb : a) {
        uint32_t next = limb >> 31;
        limb = limb << 1 | carry;
        carry = next;
    }
    if (carry != 0) a.push_back(carry);
}

struct Entry {
    uint64_t high;
    uint64_t low;
};

// The 128 bits of a from bit `top` down, bits below 0 read as zeros.
Entry leading_bits(const Big& a, int top) {
    Entry e{0, 0};
    for (int i = top; i > top - 128; --i) {
        e.high = e.high << 1 | e.low >> 63;
        e.low = e.low << 1 | (i >= 0 && bit(a, i));
    }
    return e;
}

// floor(2^exponent / d) by long division, one quotient bit at a time; the
// quotient fits in 128 bits.
Entry quotient_of_power_of_two(int exponent, const Big& d) {
    Big remainder{0};
    Entry q{0, 0};
    for (int i = exponent; i >= 0; --i) {
        shift_left_one(remainder, i == exponent);
        bool one = at_least(remainder, d);
        if (one) subtract(remainder, d);
        q.high = q.high << 1 | q.low >> 63;
        q.low = q.low << 1 | one;
    }
    return q;
}

}  // namespace

int main() {
    std::printf(
        "// Made by tools/make-powers-of-five.cpp, which says what the entries are;\n"
        "// do not edit. The test suite makes the table again and compares.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        "constexpr int POWER_OF_FIVE_SMALLEST = %d;\n"
        "constexpr int POWER_OF_FIVE_LARGEST = %d;\n\n"
        "// {high 64 bits, low 64 bits} of 5^q, q from the smallest up; inline,\n"
        "// so that the program holds one table, not one for each file.\n"
        "inline constexpr uint64_t POWERS_OF_FIVE[%d][2] = {\n",
        SMALLEST, LARGEST, LARGEST - SMALLEST + 1);
    for (int q = SMALLEST; q <= LARGEST; ++q) {
        Big p = power_of_five(q < 0 ? -q : q);
        int length = bit_length(p);
        Entry e = q >= 0 ? leading_bits(p, length - 1) : quotient_of_power_of_two(length + 127, p);
        if (e.high >> 63 != 1) {
            std::fprintf(stderr, "entry %d is not normalised\n", q);
            return 1;
        }
        // floor(q * log2 10) is the bit length of 10^q less one for q >= 0,
        // and minus the bit length of 10^-q for q < 0, 10^-q being no
        // power of two.
        Big ten = p;
        for (int i = 0; i < (q < 0 ? -q : q); ++i) multiply_small(ten, 2);
        int floor_log2 = q >= 0 ? bit_length(ten) - 1 : -bit_length(ten);
        if (((q * 217706) >> 16) != floor_log2) {
            std::fprintf(stderr, "(q * 217706) >> 16 is wrong for q = %d\n", q);
            return 1;
        }
        std::printf("    {0x%016" PRIx64 ", 0x%016" PRIx64 "},  // 5^%d\n", e.high, e.low, q);
    }
    std::printf("};\n");
    return 0;
}
