// Differential check of the number module: scan_number and number_value,
// on the text alone, against strtod,
// bit for bit, on generated number texts of many shapes.
//
//   number_check COUNT [SEED]
//
// The shapes: random doubles printed as records and other programs print
// them (%.17g, %.16e, %.18e, shortest, %.6f, %g); random digit strings of 1
// to 40 significant digits, and longer ones, with the point anywhere and
// exponents across the whole range and far beyond it; the leading 17 to 40
// digits of the exact midpoint between two random neighbouring doubles, as
// they are and one more or less in the last place, and now and then the
// whole midpoint; and short mantissas inside long runs of zeros. Prints the
// count of each shape and the number of differences, with the first few
// texts that differ; exits 1 on any difference, 2 on a bad argument or a
// text that strtod does not read to its end.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "double_bits.h"
#include "number/number.h"
#include "count_argument.h"
#include "splitmix.h"

namespace {

// One number's text, built a piece at a time without allocation: the check
// makes a hundred million of them.
struct Text {
    char chars[1024];
    size_t length = 0;

    void clear() { length = 0; }
    void add(char c) { chars[length++] = c; }
    void add(const char* s, size_t n) {
        std::memcpy(chars + length, s, n);
        length += n;
    }
    void add_run(char c, size_t n) {
        std::memset(chars + length, c, n);
        length += n;
    }
    void add_int(long v) {
        const std::to_chars_result r = std::to_chars(chars + length, chars + sizeof chars, v);
        length = static_cast<size_t>(r.ptr - chars);
    }
    // What follows the sign.
    size_t body_length() const {
        return length - (length > 0 && (chars[0] == '-' || chars[0] == '+'));
    }
    const char* terminated() {
        chars[length] = '\0';
        return chars;
    }
};

bool fits(const Text& t) { return t.body_length() <= static_cast<size_t>(NUMBER_TEXT_LIMIT); }

// ---- Exact midpoints ---------------------------------------------------

constexpr uint32_t LIMB_BASE = 1000000000;  // nine decimal digits a limb
using Limbs = std::vector<uint32_t>;        // the least significant first

Limbs times(const Limbs& a, uint32_t factor) {
    Limbs r;
    uint64_t carry = 0;
    for (uint32_t limb : a) {
        const uint64_t product = uint64_t{limb} * factor + carry;
        r.push_back(static_cast<uint32_t>(product % LIMB_BASE));
        carry = product / LIMB_BASE;
    }
    for (; carry != 0; carry /= LIMB_BASE) r.push_back(static_cast<uint32_t>(carry % LIMB_BASE));
    return r;
}

// 5^n for every n a midpoint below 1 needs, and 2^n for every n one above
// needs, so that each midpoint costs one multiplication by its odd factor.
struct PowerTables {
    std::vector<Limbs> five;  // 5^0 .. 5^1075
    std::vector<Limbs> two;   // 2^0 .. 2^970

    PowerTables() {
        five.push_back({1});
        two.push_back({1});
        for (int n = 1; n <= 1075; ++n) five.push_back(times(five.back(), 5));
        for (int n = 1; n <= 970; ++n) two.push_back(times(two.back(), 2));
    }
};

// The decimal digits of odd * 2^power, and the power of ten of the last one:
// a negative power of two is a power of five over the same power of ten.
struct Midpoint {
    char digits[800];
    size_t count = 0;
    int exponent = 0;  // value = digits * 10^exponent
};

void exact_decimal(const PowerTables& tables, uint64_t odd, int power, Midpoint& out) {
    const Limbs& p = power < 0 ? tables.five[static_cast<size_t>(-power)]
                               : tables.two[static_cast<size_t>(power)];
    // odd < 2^54: two limbs' worth, odd = high * BASE + low; each product and
    // the carry stay below 2^64.
    const uint64_t low = odd % LIMB_BASE, high = odd / LIMB_BASE;
    uint32_t product[100];
    size_t n = 0;
    uint64_t carry = 0;
    for (size_t i = 0; i < p.size() + 2; ++i) {
        uint64_t sum = carry;
        if (i < p.size()) sum += p[i] * low;
        if (i >= 1 && i - 1 < p.size()) sum += p[i - 1] * high;
        product[n++] = static_cast<uint32_t>(sum % LIMB_BASE);
        carry = sum / LIMB_BASE;
    }
    while (n > 1 && product[n - 1] == 0) --n;
    out.count = 0;
    const std::to_chars_result r =
        std::to_chars(out.digits, out.digits + sizeof out.digits, product[n - 1]);
    out.count = static_cast<size_t>(r.ptr - out.digits);
    for (size_t i = n - 1; i-- > 0;) {
        uint32_t limb = product[i];
        for (int k = 8; k >= 0; --k) {
            out.digits[out.count + static_cast<size_t>(k)] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        out.count += 9;
    }
    out.exponent = power < 0 ? power : 0;
}

// One more, or one less, in the last place of digits[0, n); the count may
// grow or shrink by one. Less is never asked of a run of zeros.
size_t plus_one(char* digits, size_t n) {
    size_t i = n;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
        ++digits[i - 1];
        return n;
    }
    std::memmove(digits + 1, digits, n);
    digits[0] = '1';
    return n + 1;
}
size_t minus_one(char* digits, size_t n) {
    size_t i = n;
    while (digits[i - 1] == '0') digits[--i] = '9';
    --digits[i - 1];
    if (digits[0] == '0' && n > 1) {
        std::memmove(digits, digits + 1, n - 1);
        return n - 1;
    }
    return n;
}

// digits * 10^exponent: as d.ddd e±x, as an integer with an exponent, or
// in plain positional form; plain falls back to d.ddd e±x when too long.
void write_decimal(Text& t, const char* digits, size_t n, int exponent, int style) {
    const size_t start = t.length;
    const long scientific_exponent = exponent + static_cast<long>(n) - 1;
    if (style == 1) {
        t.add(digits, n);
        t.add('e');
        t.add_int(exponent);
        return;
    }
    if (style == 2) {
        if (exponent >= 0) {
            t.add(digits, n);
            t.add_run('0', static_cast<size_t>(exponent));
        } else if (static_cast<size_t>(-exponent) < n) {
            const size_t whole = n - static_cast<size_t>(-exponent);
            t.add(digits, whole);
            t.add('.');
            t.add(digits + whole, n - whole);
        } else {
            t.add("0.", 2);
            t.add_run('0', static_cast<size_t>(-exponent) - n);
            t.add(digits, n);
        }
        if (fits(t)) return;
        t.length = start;
    }
    t.add(digits[0]);
    if (n > 1) {
        t.add('.');
        t.add(digits + 1, n - 1);
    }
    t.add('e');
    t.add_int(scientific_exponent);
}

// ---- The shapes --------------------------------------------------------

enum Shape {
    PRINTED_17G,
    PRINTED_16E,
    PRINTED_18E,
    SHORTEST,
    PRINTED_6F,
    PRINTED_G,
    DIGITS,
    LONG_DIGITS,
    MIDPOINT,
    ZERO_RUNS,
    SHAPE_COUNT
};
const char* const SHAPE_NAMES[SHAPE_COUNT] = {"%.17g",  "%.16e",       "%.18e",    "shortest",
                                              "%.6f",   "%g",          "digits",   "long digits",
                                              "midpoint", "zero runs"};

// A random double: any finite bit pattern; magnitudes as records hold;
// integers; subnormals and the ends of the range.
double random_double(Splitmix& random) {
    double v;
    switch (random.below(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // any finite double
            uint64_t bits = random.next() & ~(1ULL << 63);
            if ((bits >> 52) == 0x7FF) bits &= ~(1ULL << 62);
            v = from_bits(bits);
            break;
        }
        case 4:  // an integer of up to 64 bits
            v = static_cast<double>(random.next() >> random.below(64));
            break;
        case 5: {  // a subnormal, or a double at either end of the range
            const uint64_t fields[] = {0, 0, 1, 2, 2045, 2046};
            v = from_bits(fields[random.below(6)] << 52 | (random.next() >> 12));
            break;
        }
        default:  // as records hold them
            v = std::ldexp(random.uniform(), static_cast<int>(random.below(80)) - 40);
            break;
    }
    return random.chance(50) ? -v : v;
}

void write_sign(Text& t, Splitmix& random) {
    const uint64_t r = random.below(10);
    if (r < 3) t.add('-');
    if (r == 3) t.add('+');
}

void write_exponent(Text& t, Splitmix& random, long exponent) {
    t.add(random.chance(80) ? 'e' : 'E');
    if (exponent < 0) {
        t.add('-');
    } else if (random.chance(30)) {
        t.add('+');
    }
    if (random.chance(5)) t.add_run('0', 1 + random.below(30));
    t.add_int(exponent < 0 ? -exponent : exponent);
}

// What follows the digits: nothing, an exponent of the range and past
// both ends, one far out, or a letter without digits.
void write_random_exponent(Text& t, Splitmix& random) {
    const uint64_t r = random.below(100);
    if (r < 20) return;
    if (r < 80) {
        write_exponent(t, random, static_cast<long>(random.below(801)) - 400);
    } else if (r < 92) {
        const long far = 400 + static_cast<long>(random.below(random.chance(50) ? 1000 : 200000));
        write_exponent(t, random, random.chance(50) ? -far : far);
    } else if (r < 95) {  // more exponent digits than any integer holds
        t.add('e');
        if (random.chance(50)) t.add('-');
        t.add(static_cast<char>('1' + random.below(9)));
        for (uint64_t k = 10 + random.below(30); k > 0; --k) t.add(static_cast<char>('0' + random.below(10)));
    } else {
        t.add(random.chance(50) ? 'e' : 'E');
        if (random.chance(60)) t.add(random.chance(50) ? '+' : '-');
    }
}

// n significant digits: uniform, or runs of nines or zeros, which sit just
// below and above the round numbers.
void write_digits(Text& t, Splitmix& random, size_t n) {
    const uint64_t kind = random.below(10);
    t.add(static_cast<char>('1' + random.below(9)));
    for (size_t i = 1; i < n; ++i) {
        char c;
        if (kind == 0 && !random.chance(3)) {
            c = '9';
        } else if (kind == 1 && !random.chance(3)) {
            c = '0';
        } else {
            c = static_cast<char>('0' + random.below(10));
        }
        t.add(c);
    }
}

// Digits with the point anywhere, or none.
void write_random_number(Text& t, Splitmix& random, size_t n) {
    write_sign(t, random);
    const size_t start = t.length;
    write_digits(t, random, n);
    if (!random.chance(25)) {
        const size_t at = start + random.below(n + 1);
        std::memmove(t.chars + at + 1, t.chars + at, t.length - at);
        t.chars[at] = '.';
        ++t.length;
    }
    write_random_exponent(t, random);
}

void write_printed(Text& t, const char* format, double v) {
    const int n = std::snprintf(t.chars, sizeof t.chars, format, v);
    t.length = static_cast<size_t>(n);
}

// The first digits of the midpoint between a random double and the next
// one up: as they are (below the midpoint, or on it when they are all of
// it), and one more or less in the last place; now and then the whole
// midpoint, and it with "0...01" after it.
void write_midpoint(Text& t, Splitmix& random, const PowerTables& tables, Midpoint& m) {
    uint64_t bits;
    const uint64_t where = random.below(10);
    if (where < 2) {  // subnormals and the ends of the range
        const uint64_t fields[] = {0, 1, 2, 3, 2044, 2045, 2046};
        bits = fields[random.below(7)] << 52 | (random.next() >> 12);
    } else if (where < 4) {  // as records hold them
        bits = (1023 - 40 + random.below(80)) << 52 | (random.next() >> 12);
    } else {
        bits = random.below(2047) << 52 | (random.next() >> 12);
    }
    const uint64_t field = bits >> 52, fraction = bits & ((1ULL << 52) - 1);
    const uint64_t mantissa = field == 0 ? fraction : fraction | 1ULL << 52;
    const int power = field == 0 ? -1074 : static_cast<int>(field) - 1075;
    exact_decimal(tables, 2 * mantissa + 1, power - 1, m);

    write_sign(t, random);
    const int style = random.chance(70) ? 0 : static_cast<int>(random.below(3));
    char head[820];
    if (random.chance(3)) {  // the whole midpoint
        std::memcpy(head, m.digits, m.count);
        size_t n = m.count;
        int exponent = m.exponent;
        if (random.chance(50)) {
            const size_t zeros = random.below(40);
            std::memset(head + n, '0', zeros);
            head[n + zeros] = '1';
            n += zeros + 1;
            exponent -= static_cast<int>(zeros + 1);
        }
        // Too long for a number of the input: the longest head that fits.
        const size_t most = static_cast<size_t>(NUMBER_TEXT_LIMIT) - 7;
        if (n > most) {
            exponent += static_cast<int>(n - most);
            n = most;
        }
        write_decimal(t, head, n, exponent, style);
        return;
    }
    size_t n = 17 + random.below(random.chance(80) ? 9 : 24);  // 17 to 25, or to 40
    if (n > m.count) n = m.count;
    std::memcpy(head, m.digits, n);
    const int exponent = m.exponent + static_cast<int>(m.count - n);
    const uint64_t nudge = random.below(3);
    if (nudge == 1) n = plus_one(head, n);
    if (nudge == 2) n = minus_one(head, n);
    write_decimal(t, head, n, exponent, style);
}

// A short mantissa inside runs of zeros: before it, after it, around the
// point, with an exponent that may or may not bring it back into range.
void write_zero_runs(Text& t, Splitmix& random) {
    write_sign(t, random);
    const size_t limit = static_cast<size_t>(NUMBER_TEXT_LIMIT);
    const size_t head = 1 + random.below(19);
    // The rest of the limit, less the most an exponent takes.
    const size_t room = limit - head - 2 - 40;
    size_t before = random.below(room + 1);
    size_t after = random.below(room - before + 1);
    if (random.chance(30)) before = 0;
    if (random.chance(30)) after = 0;
    switch (random.below(4)) {
        case 0:  // 0.000ddd000
            t.add("0.", 2);
            t.add_run('0', before);
            write_digits(t, random, head);
            t.add_run('0', after);
            break;
        case 1:  // 000ddd000, an integer
            t.add_run('0', before);
            write_digits(t, random, head);
            t.add_run('0', after);
            break;
        case 2: {  // 000ddd000.000
            t.add_run('0', before);
            write_digits(t, random, head);
            const size_t split = random.below(after + 1);
            t.add_run('0', split);
            t.add('.');
            t.add_run('0', after - split);
            break;
        }
        default:  // zeros alone
            t.add_run('0', 1 + before);
            if (random.chance(50)) {
                t.add('.');
                t.add_run('0', after);
            }
            break;
    }
    if (random.chance(70)) {
        // Mostly what undoes the zeros, give or take the range of doubles.
        const long undo = random.chance(50) ? static_cast<long>(before) : -static_cast<long>(after);
        write_exponent(t, random, undo + static_cast<long>(random.below(700)) - 350);
    }
}

void generate(Shape shape, Text& t, Splitmix& random, const PowerTables& tables, Midpoint& m) {
    t.clear();
    switch (shape) {
        case PRINTED_17G: write_printed(t, "%.17g", random_double(random)); break;
        case PRINTED_16E: write_printed(t, "%.16e", random_double(random)); break;
        case PRINTED_18E: write_printed(t, "%.18e", random_double(random)); break;
        case SHORTEST: {
            const std::to_chars_result r =
                std::to_chars(t.chars, t.chars + sizeof t.chars, random_double(random));
            t.length = static_cast<size_t>(r.ptr - t.chars);
            break;
        }
        case PRINTED_6F: {
            // Large magnitudes print hundreds of digits; records' are small.
            double v = random_double(random);
            if (std::fabs(v) > 1e300) v = std::ldexp(v, -900);
            write_printed(t, "%.6f", v);
            break;
        }
        case PRINTED_G: write_printed(t, "%g", random_double(random)); break;
        case DIGITS: write_random_number(t, random, 1 + random.below(random.chance(60) ? 20 : 40)); break;
        // Up to 300 digits: the point and the longest exponent still fit.
        case LONG_DIGITS: write_random_number(t, random, 41 + random.below(260)); break;
        case MIDPOINT: write_midpoint(t, random, tables, m); break;
        case ZERO_RUNS: write_zero_runs(t, random); break;
        case SHAPE_COUNT: break;
    }
}


}  // namespace

int main(int argc, char** argv) {
    unsigned long long count = 0, seed = 1;
    if (argc < 2 || argc > 3 || !parse_count(argv[1], count) || (argc == 3 && !parse_count(argv[2], seed))) {
        std::fprintf(stderr, "usage: number_check COUNT [SEED]\n");
        return 2;
    }
    const PowerTables tables;
    static Midpoint midpoint;  // large
    static Text text;
    Splitmix random{seed};
    unsigned long long shapes[SHAPE_COUNT] = {};
    unsigned long long differences = 0;

    for (unsigned long long i = 0; i < count; ++i) {
        const Shape shape = static_cast<Shape>(random.below(SHAPE_COUNT));
        generate(shape, text, random, tables, midpoint);
        ++shapes[shape];
        if (!fits(text)) {
            std::fprintf(stderr, "number_check: %s text longer than %d characters: %s\n",
                         SHAPE_NAMES[shape], NUMBER_TEXT_LIMIT, text.terminated());
            return 2;
        }
        const char* first = text.terminated();
        const char* last = first + text.length;
        char* end;
        const double want = std::strtod(first, &end);
        // strtod must read the whole text but an exponent letter without
        // digits, which the program reads as times one: else the text is
        // not one the program's scanner would hand over.
        const char* rest = end;
        if (rest < last && (*rest == 'e' || *rest == 'E')) ++rest;
        if (rest < last && (*rest == '+' || *rest == '-')) ++rest;
        if (rest != last) {
            std::fprintf(stderr, "number_check: %s text that strtod does not read to the end: %s\n",
                         SHAPE_NAMES[shape], first);
            return 2;
        }
        const NumberScan scan = scan_number(first, last);
        if (!scan.has_digits || scan.end != last) {
            std::fprintf(stderr, "number_check: %s text that the scan does not read to the end: %s\n",
                         SHAPE_NAMES[shape], first);
            return 2;
        }
        const double got = number_value(scan);
        if (bits_of(got) == bits_of(want)) continue;
        if (++differences <= 10) {
            std::printf("differs (%s): %s\n  number_value %a (0x%016llx)\n  strtod       %a (0x%016llx)\n",
                        SHAPE_NAMES[shape], first, got, static_cast<unsigned long long>(bits_of(got)),
                        want, static_cast<unsigned long long>(bits_of(want)));
        }
    }

    std::printf("number_check: seed %llu:", seed);
    for (int s = 0; s < SHAPE_COUNT; ++s) {
        std::printf("%s %s %llu", s == 0 ? "" : ",", SHAPE_NAMES[s], shapes[s]);
    }
    std::printf("; %llu texts, %llu differences\n", count, differences);
    return differences == 0 ? 0 : 1;
}
