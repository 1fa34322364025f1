// Exact check of what lets the conversion's table hold powers of five
// truncated to 128 bits (eisel_lemire_bits in number/number.h), in plain
// multi-word integer arithmetic.
//
//   truncated_powers_check COUNT [SEED]
//
// Write T = 5^q * 2^(127 - f), with f = floor(q log2 5) as the conversion's
// exponent takes it (floor_log2_of_ten_to(q) - q), E = E_high 2^64 + E_low
// for the table's entry, w for a normalised mantissa (2^63 <= w < 2^64),
// X = w T / 2^64 for the exact product, and p1 = w E_high and
// p2 = floor(w E / 2^64) for the products the code forms after one and
// after two multiplications, all in units of the second word's last bit.
//
// First, for every exponent of the table: T lies in [2^127, 2^128), so
// that the product's top bit is bit 127 or 126; the entry is floor(T), so
// 0 <= T - E < 1; T - E > 0 for q < 0; and for q from 0 to 27 the entry is
// 5^q exactly, in its first word. Then for every w
//
//   X - p1 = (w (T - E) + w E_low) / 2^64             < 2^64 (one unit of the first word),
//   X - p2 = w (T - E) / 2^64 + frac(w E_low / 2^64)  < 2,
//
// each checked exactly with every term at its largest (w = 2^64 - 1, the
// fraction (2^64 - 1) / 2^64), which bounds them for every w at once. The
// kept 54 bits of p2 are then those of X unless less than two units carry
// out of the bits below them, which takes those bits all ones down to p2's
// last bit. For q from 0 to 27 the product is exact (p2 = X).
//
// Second, the values at which the shortfall could change a rounding: those
// whose X has nothing but zeros below the kept 54 bits, ties (54
// significant bits) and doubles (53 or fewer). Above q = 27 no mantissa of
// 64 bits gives one (5^q alone has more than 64 bits); from 0 to 27 the
// product is exact. Below 0 the value m 10^q, m < 10^19, needs 5^-q to
// divide m, so q >= -27; a tie needs 2^53 5^-q <= m, so q >= -4. Each such
// value is m = n 5^k 2^j, with k = -q and n odd and of at most 54 bits, and
// X is a multiple of 2^73 (its bits start at bit 126 or 127). Since
// 0 < X - p2 < 2 and both are integers, p2 = X - 1 for every one of them:
// all ones below the kept bits, the second word 2^64 - 1, which the code's
// carry test hands on (a second word of 2^64 - 2 could not carry). And
// 0 < X - p1 < 2^64 leaves the first word's nine lowest bits all ones, so
// the second multiplication is made and the carry test hands the value to
// the next stage.
//
// The checks of the exponents make that hold for every such value. Those
// of the values confirm it, exactly and through eisel_lemire_bits, at both
// ends of n and of j in each family (k, the bit length of n), and on COUNT
// more drawn at random, most of them ties; each value's text also goes
// through the scan and the conversion against strtod, bit for bit. w, and
// so the product, depends on n and k alone: normalising shifts j out.
//
// Exits 1 on any failure, 2 on a bad argument or a text the scan does not
// read as the value meant.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "double_bits.h"
#include "number/number.h"
#include "count_argument.h"
#include "splitmix.h"

namespace {

// ---- Unsigned integers of any length -------------------------------------

using Big = std::vector<uint32_t>;  // little-endian limbs, no high zero limbs

void trim(Big& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Big big(uint64_t v) {
    Big a{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
    trim(a);
    return a;
}

Big times(const Big& a, const Big& b) {
    Big r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const uint64_t v = uint64_t{a[i]} * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        r[i + b.size()] = static_cast<uint32_t>(carry);
    }
    trim(r);
    return r;
}

Big plus(const Big& a, const Big& b) {
    Big r;
    uint64_t carry = 0;
    for (size_t i = 0; i < a.size() || i < b.size() || carry != 0; ++i) {
        const uint64_t v = uint64_t{i < a.size() ? a[i] : 0} + (i < b.size() ? b[i] : 0) + carry;
        r.push_back(static_cast<uint32_t>(v));
        carry = v >> 32;
    }
    trim(r);
    return r;
}

int compare(const Big& a, const Big& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a - b, for a >= b.
Big minus(const Big& a, const Big& b) {
    Big r(a);
    int64_t borrow = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        int64_t v = int64_t{r[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = v < 0;
        r[i] = static_cast<uint32_t>(v + (borrow << 32));
    }
    trim(r);
    return r;
}

Big shifted_left(const Big& a, int n) {
    if (a.empty()) return a;
    Big r(static_cast<size_t>(n / 32), 0);
    const int bits = n % 32;
    uint32_t carry = 0;
    for (uint32_t limb : a) {
        r.push_back(bits == 0 ? limb : limb << bits | carry);
        carry = bits == 0 ? 0 : limb >> (32 - bits);
    }
    r.push_back(carry);
    trim(r);
    return r;
}

// floor(a / 2^n).
Big shifted_right(const Big& a, int n) {
    const size_t skip = static_cast<size_t>(n / 32);
    const int bits = n % 32;
    Big r;
    for (size_t i = skip; i < a.size(); ++i) {
        const uint64_t pair = uint64_t{a[i]} | (i + 1 < a.size() ? uint64_t{a[i + 1]} << 32 : 0);
        r.push_back(static_cast<uint32_t>(pair >> bits));
    }
    trim(r);
    return r;
}

Big power_of_two(int n) { return shifted_left(Big{1}, n); }

Big power_of_five(int k) {
    Big r{1};
    for (int i = 0; i < k; ++i) r = times(r, Big{5});
    return r;
}

// a mod 2^n == 0.
bool multiple_of_power_of_two(const Big& a, int n) {
    return compare(shifted_left(shifted_right(a, n), n), a) == 0;
}

std::string hex(const Big& a) {
    if (a.empty()) return "0";
    std::string s;
    char limb[16];
    for (size_t i = a.size(); i-- > 0;) {
        std::snprintf(limb, sizeof limb, i + 1 == a.size() ? "%x" : "%08x", a[i]);
        s += limb;
    }
    return s;
}

// ---- Each exponent of the table -------------------------------------------

// T = numerator / denominator, and the entry, for one exponent.
struct Scaled {
    Big numerator;
    Big denominator;
    Big entry;
    Big entry_low;  // the entry's second word
};

Scaled scaled_power(int q) {
    const int f = floor_log2_of_ten_to(q) - q;  // floor(q log2 5), as the conversion takes it
    Scaled s;
    if (q >= 0) {
        s.numerator = power_of_five(q);
        s.denominator = Big{1};
        if (127 - f >= 0) {
            s.numerator = shifted_left(s.numerator, 127 - f);
        } else {
            s.denominator = power_of_two(f - 127);
        }
    } else {
        s.numerator = power_of_two(127 - f);  // f < 0
        s.denominator = power_of_five(-q);
    }
    const uint64_t* words = POWERS_OF_FIVE[q - POWER_OF_FIVE_SMALLEST];
    s.entry_low = big(words[1]);
    s.entry = plus(shifted_left(big(words[0]), 64), s.entry_low);
    return s;
}

// The failures, the first few shown.
struct Failures {
    unsigned long long count = 0;

    void add(const std::string& what) {
        if (++count <= 20) std::printf("fails: %s\n", what.c_str());
    }
};

// The checks of exponent q.
void check_exponent(int q, Failures& failures) {
    const Scaled s = scaled_power(q);
    const Big& n = s.numerator;
    const Big& d = s.denominator;
    const std::string at = "5^" + std::to_string(q) + ": ";
    // 2^127 <= T < 2^128.
    if (compare(n, times(power_of_two(127), d)) < 0 || compare(n, times(power_of_two(128), d)) >= 0) {
        failures.add(at + "floor_log2_of_ten_to does not put the power's top bit at bit 127");
        return;
    }
    // E <= T < E + 1; the error T - E is error / d.
    const Big scaled_entry = times(s.entry, d);
    if (compare(scaled_entry, n) > 0 || compare(n, plus(scaled_entry, d)) >= 0) {
        failures.add(at + "entry " + hex(s.entry) + " is not the power truncated");
        return;
    }
    const Big error = minus(n, scaled_entry);
    if (q < 0 && error.empty()) failures.add(at + "entry not below the power");
    if (q >= 0 && q <= EXACT_FIVE_MAX && (!error.empty() || !s.entry_low.empty())) {
        failures.add(at + "entry not the power exactly, in its first word");
    }
    // (2^64 - 1) (T - E + E_low) < 2^128: the first product short by less
    // than one unit of the first word.
    const Big largest_w = big(~uint64_t{0});
    if (compare(times(largest_w, plus(error, times(s.entry_low, d))), times(power_of_two(128), d)) >= 0) {
        failures.add(at + "the first product can fall a unit of the first word short");
    }
    // (2^64 - 1) (T - E) + (2^64 - 1) < 2^65: the second short by less than two.
    if (compare(plus(times(largest_w, error), times(largest_w, d)), times(power_of_two(65), d)) >= 0) {
        failures.add(at + "the second product can fall two units short");
    }
}

// ---- Values with nothing below the kept bits -------------------------------

constexpr uint64_t DIGITS_LIMIT = 10000000000000000000ULL;  // m < 10^19, nineteen digits

struct Counts {
    unsigned long long values = 0;
    unsigned long long ties = 0;
    // Ties whose even neighbour is the upper one, which rounding down misses.
    unsigned long long ties_rounded_up = 0;
};

int bit_length(uint64_t v) { return v == 0 ? 0 : 64 - count_leading_zeros(v); }

// The text of m 10^q in one of a few forms, each of which the scan must
// read back as m and q exactly.
std::string text_of(uint64_t m, int q, Splitmix& random) {
    const std::string digits = std::to_string(m);
    const int k = -q;
    std::string text = random.chance(20) ? "-" : random.chance(10) ? "+" : "";
    switch (random.below(3)) {
        case 0:  // 1234e-3
            text += digits + (random.chance(50) ? "e" : "E") + std::to_string(q);
            break;
        case 1:  // 1.234, 0.001234
            if (static_cast<size_t>(k) < digits.size()) {
                text += digits.substr(0, digits.size() - k) + "." + digits.substr(digits.size() - k);
            } else {
                text += "0." + std::string(static_cast<size_t>(k) - digits.size(), '0') + digits;
            }
            break;
        default: {  // 1.234e-3, as %e prints 0.001234
            const int exponent = q + static_cast<int>(digits.size()) - 1;
            text += digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
            break;
        }
    }
    return text;
}

// The checks of the value m 10^-k, m = n 5^k 2^j; false when its text
// does not scan as meant.
bool check_value(uint64_t n, int k, int j, Splitmix& random, Counts& counts, Failures& failures) {
    const int q = -k;
    uint64_t five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    const uint64_t m = (n * five) << j;
    const int leading_zeros = count_leading_zeros(m);
    const uint64_t w = m << leading_zeros;
    const Scaled s = scaled_power(q);
    const std::string at = std::to_string(m) + "e" + std::to_string(q) + ": ";
    ++counts.values;
    if (bit_length(n) == 54) {
        ++counts.ties;
        if (n % 4 == 3) ++counts.ties_rounded_up;
    }

    // X = n 2^(j + leading_zeros) 2^(127 - f) / 2^64, since w = n 5^k
    // 2^(j + leading_zeros) and T = 2^(127 - f) / 5^k; checked against
    // X 2^64 = w T.
    const int f = floor_log2_of_ten_to(q) - q;
    const int x_shift = j + leading_zeros + 127 - f - 64;
    if (x_shift < 0) {
        failures.add(at + "product not an integer");
        return true;
    }
    const Big x = shifted_left(big(n), x_shift);
    if (compare(times(shifted_left(x, 64), s.denominator), times(big(w), s.numerator)) != 0) {
        failures.add(at + "exact product miscomputed");
        return true;
    }
    if (compare(x, power_of_two(126)) < 0 || compare(x, power_of_two(128)) >= 0 ||
        !multiple_of_power_of_two(x, 73)) {
        failures.add(at + "exact product " + hex(x) + " not 54 bits from bit 127 or 126");
    }
    // p1 = w E_high, X - 2^64 < p1 < X; p2 = floor(w E / 2^64) = X - 1.
    const Big p1 = times(big(w), shifted_right(s.entry, 64));
    if (compare(p1, x) >= 0 || compare(plus(p1, power_of_two(64)), x) <= 0) {
        failures.add(at + "first product " + hex(p1) + " not within a unit of the first word below " + hex(x));
    }
    const Big p2 = shifted_right(times(big(w), s.entry), 64);
    if (compare(plus(p2, Big{1}), x) != 0) {
        failures.add(at + "second product " + hex(p2) + " not one below " + hex(x));
    }
    uint64_t bits;
    if (eisel_lemire_bits(m, q, bits)) {
        failures.add(at + "not handed to the next stage; taken as " + hex(big(bits)));
    }

    const std::string text = text_of(m, q, random);
    const char* first = text.c_str();
    const char* last = first + text.size();
    const NumberScan scan = scan_number(first, last);
    if (!scan.has_digits || scan.end != last || scan.dropped || scan.digits != m || scan.exp10 != q) {
        std::fprintf(stderr, "truncated_powers_check: the scan does not read %s as %llue%d\n", first,
                     static_cast<unsigned long long>(m), q);
        return false;
    }
    const double got = number_value(scan);
    const double want = std::strtod(first, nullptr);
    if (bits_of(got) != bits_of(want)) {
        char shown[128];
        std::snprintf(shown, sizeof shown, "number_value %a, strtod %a", got, want);
        failures.add(text + ": " + shown);
    }
    return true;
}

// The largest odd n of at most bits bits with n 5^k 2^j < 10^19; 0 if
// there is none of exactly bits bits.
uint64_t largest_odd(int bits, int k, int j) {
    uint64_t five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    uint64_t most = std::min((DIGITS_LIMIT - 1) / five >> j, (uint64_t{1} << bits) - 1);
    if (most % 2 == 0) {
        if (most == 0) return 0;
        --most;
    }
    return bit_length(most) == bits ? most : 0;
}

uint64_t smallest_odd(int bits) { return bits == 1 ? 1 : (uint64_t{1} << (bits - 1)) + 1; }

// The largest j at which the family (k, bits) has a value, or -1.
int largest_j(int bits, int k) {
    int j = -1;
    while (j + 1 < 64 && largest_odd(bits, k, j + 1) != 0) ++j;
    return j;
}


}  // namespace

int main(int argc, char** argv) {
    unsigned long long count = 0, seed = 1;
    if (argc < 2 || argc > 3 || !parse_count(argv[1], count) || (argc == 3 && !parse_count(argv[2], seed))) {
        std::fprintf(stderr, "usage: truncated_powers_check COUNT [SEED]\n");
        return 2;
    }
    Failures failures;
    for (int q = POWER_OF_FIVE_SMALLEST; q <= POWER_OF_FIVE_LARGEST; ++q) check_exponent(q, failures);

    Splitmix random{seed};
    Counts ends, drawn;
    // Every family at both ends of n and of j.
    for (int k = 1; k <= EXACT_FIVE_MAX; ++k) {
        for (int bits = 1; bits <= 54; ++bits) {
            const int top_j = largest_j(bits, k);
            for (int j = 0; j <= top_j; j += top_j > 0 ? top_j : 1) {
                const uint64_t low = smallest_odd(bits), high = largest_odd(bits, k, j);
                if (high == 0) continue;
                for (uint64_t n : {low, high}) {
                    if (!check_value(n, k, j, random, ends, failures)) return 2;
                }
            }
        }
    }
    // Drawn: three in four ties (k from 1 to 4, n of 54 bits), the rest
    // from any family.
    for (unsigned long long i = 0; i < count; ++i) {
        int k, bits, top_j;
        do {
            const bool tie = random.chance(75);
            k = 1 + static_cast<int>(random.below(tie ? 4 : EXACT_FIVE_MAX));
            bits = tie ? 54 : 1 + static_cast<int>(random.below(54));
            top_j = largest_j(bits, k);
        } while (top_j < 0);
        const int j = static_cast<int>(random.below(static_cast<uint64_t>(top_j) + 1));
        const uint64_t low = smallest_odd(bits), high = largest_odd(bits, k, j);
        const uint64_t n = low + 2 * random.below((high - low) / 2 + 1);
        if (!check_value(n, k, j, random, drawn, failures)) return 2;
    }

    std::printf("truncated_powers_check: seed %llu: exponents %d to %d; values at the ends %llu (ties %llu, "
                "%llu of them rounded up); drawn %llu (ties %llu, %llu of them rounded up); %llu failures\n",
                seed, POWER_OF_FIVE_SMALLEST, POWER_OF_FIVE_LARGEST, ends.values, ends.ties,
                ends.ties_rounded_up, drawn.values, drawn.ties, drawn.ties_rounded_up, failures.count);
    return failures.count == 0 ? 0 : 1;
}
