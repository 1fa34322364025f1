// The number module's scan and conversion against strtod, bit for bit, on
// the texts where a conversion goes wrong if it goes wrong anywhere: the
// exact midpoints between neighbouring doubles written out in full, and
// decimals a hair either side of them, at every binary exponent from the
// subnormals to the overflow threshold; mantissas at the 2^53 and 2^64
// boundaries and of 19 and 20 digits; powers of ten and their neighbours;
// the subnormal edge; overflow and underflow; long runs of zeros; exponents
// far out of range; signs and exponent letters without digits. The cases
// are generated, the midpoints' decimal expansions computed exactly here,
// except for a short table of well-known hard numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "double_bits.h"
#include "driver/pair_reader.h"
#include "memory_source.h"
#include "number/number.h"
#include "splitmix.h"

namespace {

// A double as a failure message shows it: exactly, and its bits.
std::string describe(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%016llx)", v,
                  static_cast<unsigned long long>(bits_of(v)));
    return text;
}

size_t length_after_sign(const std::string& text) {
    return text.size() - (!text.empty() && (text[0] == '+' || text[0] == '-'));
}

bool fits(const std::string& text) {
    return length_after_sign(text) <= static_cast<size_t>(NUMBER_TEXT_LIMIT);
}

// strtod's value for a number text. An exponent letter without digits, with
// or without its sign, means times one to the program and is not read by
// strtod at all; it is cut off to make that plain.
double reference_value(std::string text) {
    size_t letter = text.find_first_of("eE");
    if (letter != std::string::npos && text.find_first_of("0123456789", letter) == std::string::npos) {
        text.resize(letter);
    }
    return std::strtod(text.c_str(), nullptr);
}

// The text scanned, which must take all of it, and converted.
double converted(const std::string& text) {
    const char* last = text.data() + text.size();
    const NumberScan s = scan_number(text.data(), last);
    EXPECT_TRUE(s.has_digits && s.end == last) << "not one whole number: " << text;
    return number_value(s);
}

// Every text through the scan and conversion and through strtod; each that
// differs is a failure, the first few shown in full.
void expect_all_as_strtod(const std::vector<std::string>& texts) {
    size_t differences = 0;
    for (const std::string& text : texts) {
        ASSERT_TRUE(fits(text)) << "longer than the scanner hands over: " << text;
        const double want = reference_value(text);
        const double got = converted(text);
        if (bits_of(got) == bits_of(want)) continue;
        if (++differences <= 10) {
            ADD_FAILURE() << text << "\n  number_value " << describe(got) << "\n  strtod       "
                          << describe(want);
        }
    }
    EXPECT_EQ(differences, 0u) << "texts that differ, of " << texts.size();
}

// ---- Exact decimals --------------------------------------------------

// digits * 10^exponent, the digits without leading or trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The exact decimal value of odd * 2^power. A negative power of two is a
// power of five over the same power of ten: odd * 2^-n = odd * 5^n * 10^-n.
Decimal exact_decimal(uint64_t odd, int power) {
    constexpr uint32_t BASE = 1000000000;  // nine decimal digits a limb
    std::vector<uint32_t> limbs;           // the least significant first
    for (uint64_t v = odd; v != 0; v /= BASE) limbs.push_back(static_cast<uint32_t>(v % BASE));
    auto multiply = [&limbs](uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t product = uint64_t{limb} * factor + carry;
            limb = static_cast<uint32_t>(product % BASE);
            carry = product / BASE;
        }
        for (; carry != 0; carry /= BASE) limbs.push_back(static_cast<uint32_t>(carry % BASE));
    };
    const bool fraction = power < 0;
    int n = fraction ? -power : power;
    // 5^13 and 2^29 are the largest powers below 2^32.
    for (; n >= (fraction ? 13 : 29); n -= fraction ? 13 : 29) multiply(fraction ? 1220703125u : 1u << 29);
    for (; n > 0; --n) multiply(fraction ? 5 : 2);

    Decimal d;
    d.exponent = fraction ? power : 0;
    d.digits = std::to_string(limbs.back());
    char limb_text[16];
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        std::snprintf(limb_text, sizeof limb_text, "%09u", static_cast<unsigned>(limbs[i]));
        d.digits += limb_text;
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

// One more, or one less, in the last place of a digit string.
std::string plus_one(std::string digits) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) return "1" + digits;
    ++digits[i - 1];
    return digits;
}
std::string minus_one(std::string digits) {  // digits is not all zeros
    size_t i = digits.size();
    while (digits[i - 1] == '0') digits[--i] = '9';
    --digits[i - 1];
    size_t leading = digits.find_first_not_of('0');
    return leading == std::string::npos ? "0" : digits.substr(leading);
}

// The ways a decimal is written: d.ddd e±x; an integer of digits with an
// exponent; and plain positional digits, without any exponent.
enum class Style { SCIENTIFIC, INTEGER, PLAIN };

std::string written(const std::string& digits, int exponent, Style style) {
    const int length = static_cast<int>(digits.size());
    switch (style) {
        case Style::SCIENTIFIC: {
            std::string text = digits.substr(0, 1);
            if (length > 1) text += "." + digits.substr(1);
            return text + "e" + std::to_string(exponent + length - 1);
        }
        case Style::INTEGER:
            return digits + "e" + std::to_string(exponent);
        case Style::PLAIN:
            break;
    }
    if (exponent >= 0) return digits + std::string(static_cast<size_t>(exponent), '0');
    if (-exponent < length) {
        return digits.substr(0, static_cast<size_t>(length + exponent)) + "." +
               digits.substr(static_cast<size_t>(length + exponent));
    }
    return "0." + std::string(static_cast<size_t>(-exponent - length), '0') + digits;
}

// The style asked for where the text fits, scientific otherwise; with the
// sign.
std::string written_in(const std::string& sign, const std::string& digits, int exponent,
                       Style style) {
    std::string text = sign + written(digits, exponent, style);
    return fits(text) ? text : sign + written(digits, exponent, Style::SCIENTIFIC);
}

// ---- Midpoints and the texts a hair either side ----------------------

// A text, and the double that it must give: set by where the text lies
// against a midpoint, computed here, not taken from strtod.
struct EdgeText {
    std::string text;
    double want;
};

// The texts around the midpoint between low and the next double up, whose
// mantissa is low_mantissa at binary exponent power (low = mantissa * 2^power):
// the midpoint itself, which ties to the even mantissa; it plus a trailing
// "0...01" and it less one in the last place; and its first N digits, which
// lie below it, and those plus one in the last place, which lie above, for
// lengths N from 17 up to the most that fits.
void add_midpoint_texts(uint64_t mantissa, int power, Splitmix& random, std::vector<EdgeText>& out) {
    const double low = std::ldexp(static_cast<double>(mantissa), power);
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    const Decimal mid = exact_decimal(2 * mantissa + 1, power - 1);
    const std::string& d = mid.digits;
    const size_t length = d.size();
    // Mantissa, point, 'e', the exponent's sign and up to four digits.
    const size_t most_digits = static_cast<size_t>(NUMBER_TEXT_LIMIT) - 7;

    static const Style STYLES[] = {Style::SCIENTIFIC, Style::INTEGER, Style::PLAIN};
    auto add = [&](const std::string& digits, int exponent, double want) {
        const bool negative = random.chance(30);
        const std::string sign = negative ? "-" : random.chance(10) ? "+" : "";
        std::string text = written_in(sign, digits, exponent, STYLES[random.below(3)]);
        // Now and then an exponent letter without digits, which changes nothing.
        if (text.find_first_of("eE") == std::string::npos && random.chance(10)) {
            static const char* const BARE[] = {"e", "E", "e+", "E-"};
            std::string bare = text + BARE[random.below(4)];
            if (fits(bare)) text = bare;
        }
        out.push_back({text, negative ? -want : want});
    };

    if (length <= most_digits) {
        add(d, mid.exponent, mantissa % 2 == 0 ? low : high);
        for (size_t zeros : {size_t{0}, size_t{1}, size_t{5}, most_digits}) {
            size_t z = std::min(zeros, most_digits - length);
            if (length + z + 1 > most_digits) continue;
            add(d + std::string(z, '0') + "1", mid.exponent - static_cast<int>(z) - 1, high);
        }
        add(minus_one(d), mid.exponent, low);
        if (length + 20 <= most_digits) add(minus_one(d) + std::string(20, '9'), mid.exponent - 20, low);
    }
    for (size_t n : {17, 18, 19, 20, 21, 23, 25, 30, 40, 60, 100, 200, 300}) {
        if (n >= length) break;
        const std::string head = d.substr(0, n);
        const int exponent = mid.exponent + static_cast<int>(length - n);
        add(head, exponent, low);
        add(plus_one(head), exponent, high);
    }
    if (length > most_digits) {  // the longest that fits
        const std::string head = d.substr(0, most_digits);
        const int exponent = mid.exponent + static_cast<int>(length - most_digits);
        add(head, exponent, low);
        add(plus_one(head), exponent, high);
    }
}

std::vector<EdgeText> midpoint_texts() {
    Splitmix random{1075};
    std::vector<EdgeText> texts;
    constexpr uint64_t HIDDEN = 1ULL << 52;
    // The first two and the last two mantissas of a binade, and one anywhere:
    // one of them at each exponent in turn, all five at the ends of the
    // range and where the mantissa's integer meets 2^53 and 2^64.
    auto fraction = [&random](int which) -> uint64_t {
        switch (which) {
            case 0: return 0;
            case 1: return 1;
            case 2: return HIDDEN - 1;
            case 3: return HIDDEN - 2;
            default: return random.below(HIDDEN);
        }
    };
    for (int field = 0; field <= 2046; ++field) {  // the biased exponent, below infinity
        const bool every =
            field <= 2 || field >= 2044 || field == 1075 || field == 1076 || field == 1086 || field == 1087;
        for (int which = 0; which < 5; ++which) {
            if (!every && which != field % 5) continue;
            const uint64_t f = fraction(which);
            // Subnormals and zero: no hidden bit, the least exponent.
            const uint64_t mantissa = field == 0 ? f : f | HIDDEN;
            const int power = field == 0 ? -1074 : field - 1075;
            add_midpoint_texts(mantissa, power, random, texts);
        }
    }
    return texts;
}

// Each text lies where it is meant to, as strtod agrees; then the conversion
// must give the same.
TEST(Conversion, MidpointsAndTheirNeighboursMatchStrtod) {
    const std::vector<EdgeText> cases = midpoint_texts();
    std::vector<std::string> texts;
    size_t misplaced = 0;
    for (const EdgeText& c : cases) {
        texts.push_back(c.text);
        const double strtod_value = reference_value(c.text);
        if (bits_of(strtod_value) != bits_of(c.want) && ++misplaced <= 5) {
            ADD_FAILURE() << "case not where it was meant to be: " << c.text << "\n  meant "
                          << describe(c.want) << "\n  strtod " << describe(strtod_value);
        }
    }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_GT(texts.size(), 40000u);
    expect_all_as_strtod(texts);
}

// Known decimals against the exact expansions: the generator's arithmetic.
TEST(Conversion, ExactDecimalsAreExact) {
    const Decimal half_least = exact_decimal(1, -1075);
    EXPECT_EQ(half_least.digits.substr(0, 20), "24703282292062327208");
    EXPECT_EQ(half_least.exponent + static_cast<int>(half_least.digits.size()) - 1, -324);
    EXPECT_EQ(half_least.digits.back(), '5');
    const Decimal two_53_plus_1 = exact_decimal((1ULL << 53) + 1, 0);
    EXPECT_EQ(two_53_plus_1.digits, "9007199254740993");
    EXPECT_EQ(two_53_plus_1.exponent, 0);
    const Decimal overflow = exact_decimal((1ULL << 54) - 1, 970);  // max + half an ulp
    EXPECT_EQ(overflow.digits.substr(0, 17), "17976931348623158");
    EXPECT_EQ(overflow.exponent + static_cast<int>(overflow.digits.size()) - 1, 308);
    EXPECT_EQ(exact_decimal(5, 3).digits, "4");
    EXPECT_EQ(exact_decimal(5, 3).exponent, 1);
    EXPECT_EQ(exact_decimal(3, -2).digits, "75");
    EXPECT_EQ(exact_decimal(3, -2).exponent, -2);
    EXPECT_EQ(plus_one("1999"), "2000");
    EXPECT_EQ(plus_one("99"), "100");
    EXPECT_EQ(minus_one("1000"), "999");
    EXPECT_EQ(minus_one("1"), "0");
}

// ---- Generated families ----------------------------------------------

const char* const SIGNS[] = {"", "-", "+"};

// Mantissas at the edges of what 53 and 64 bits hold, and of 19 and 20
// digits, at every decimal exponent that reaches a double and past both
// ends, integer and with a point after the first digit.
std::vector<std::string> boundary_mantissa_texts() {
    static const char* const MANTISSAS[] = {
        "9007199254740991",     "9007199254740992",     "9007199254740993",
        "9007199254740994",     "9007199254740995",     "18014398509481983",
        "18014398509481984",    "18014398509481985",    "4503599627370495",
        "4503599627370496",     "4503599627370497",     "9999999999999999",
        "99999999999999999",    "999999999999999999",   "9999999999999999999",
        "99999999999999999999", "1000000000000000000",  "10000000000000000000",
        "1000000000000000001",  "10000000000000000001", "18446744073709551614",
        "18446744073709551615", "18446744073709551616", "18446744073709551617",
        "1844674407370955161",  "1844674407370955162",  "9223372036854775807",
        "9223372036854775808",  "9223372036854775809",  "12345678901234567890",
    };
    std::vector<std::string> texts;
    size_t i = 0;
    for (const char* m : MANTISSAS) {
        const std::string digits = m;
        for (int exponent = -370; exponent <= 330; ++exponent, ++i) {
            const std::string sign = SIGNS[i % 3];
            texts.push_back(sign + digits + "e" + std::to_string(exponent));
            texts.push_back(sign + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                            std::to_string(exponent));
        }
        for (const char* sign : SIGNS) texts.push_back(sign + digits);
        texts.push_back(digits + ".0000000000000000000000000000001");
        texts.push_back(digits.substr(0, digits.size() - 1) + "." + digits.substr(digits.size() - 1));
    }
    // Random 19- and 20-digit mantissas, the first digit not zero, with any
    // exponent, and with a point anywhere.
    Splitmix random{19};
    for (int k = 0; k < 20000; ++k) {
        std::string digits(1, static_cast<char>('1' + random.below(9)));
        const size_t length = k % 2 == 0 ? 19 : 20;
        while (digits.size() < length) digits += static_cast<char>('0' + random.below(10));
        const int exponent = static_cast<int>(random.below(720)) - 380;
        if (k % 3 == 0) {
            const size_t at = random.below(length + 1);
            digits.insert(at, ".");
        }
        texts.push_back(SIGNS[k % 3] + digits + "e" + std::to_string(exponent));
    }
    return texts;
}

std::string shortest(double v) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string printed(const char* format, double v) {
    char text[400];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Every power of ten a double can come near, written several ways, and its
// neighbours: decimals of 16 to 21 digits just below and above it, and the
// doubles either side of the nearest one, shortest and in full.
std::vector<std::string> power_of_ten_texts() {
    std::vector<std::string> texts;
    for (int k = -345; k <= 310; ++k) {
        const std::string e = std::to_string(k);
        const std::string below = std::to_string(k - 1);
        const std::string sign = SIGNS[(k + 400) % 3];
        for (const std::string& text : {
                 "1e" + e, "10e" + below, "0.1e" + std::to_string(k + 1),
                 "9.999999999999999e" + below, "9.9999999999999999e" + below,
                 "9.99999999999999999999e" + below, "1.000000000000001e" + e,
                 "1.0000000000000001e" + e, "1.00000000000000000001e" + e,
                 "1000000000000000000000e" + std::to_string(k - 21)}) {
            texts.push_back(sign + text);
        }
        const double nearest = std::strtod(("1e" + e).c_str(), nullptr);
        for (double v : {std::nextafter(nearest, 0.0), nearest,
                         std::nextafter(nearest, std::numeric_limits<double>::infinity())}) {
            if (v == 0.0 || std::isinf(v)) continue;
            texts.push_back(sign + shortest(v));
            texts.push_back(sign + printed("%.17g", v));
            texts.push_back(sign + printed("%.25e", v));
        }
    }
    return texts;
}

// The subnormal range: its least values, every power of two in it, random
// ones, printed several ways.
std::vector<std::string> subnormal_texts() {
    std::vector<std::string> texts;
    Splitmix random{1022};
    std::vector<double> values;
    for (int e = -1074; e <= -1020; ++e) values.push_back(std::ldexp(1.0, e));
    for (uint64_t m = 1; m <= 20; ++m) values.push_back(from_bits(m));
    for (int k = 0; k < 400; ++k) values.push_back(from_bits(1 + random.below((1ULL << 52) - 1)));
    size_t i = 0;
    for (double v : values) {
        for (const char* format : {"%.17g", "%.16e", "%.25e", "%.40e", "%.3e"}) {
            texts.push_back(SIGNS[i++ % 3] + printed(format, v));
        }
        texts.push_back(SIGNS[i++ % 3] + shortest(v));
    }
    return texts;
}

// Mantissas after a long run of zeros, and before one, with and without a
// point and an exponent; and zeros alone.
std::vector<std::string> zero_run_texts() {
    std::vector<std::string> texts;
    static const char* const HEADS[] = {"1234567890123456789", "1", "17976931348623157",
                                        "24703282292062327", "9007199254740993", "5"};
    const size_t limit = static_cast<size_t>(NUMBER_TEXT_LIMIT);
    for (const char* h : HEADS) {
        const std::string head = h;
        for (size_t z = 0; z + head.size() + 12 <= limit; z += 7) {
            const std::string zeros(z, '0');
            const std::string zs = std::to_string(z);
            for (const std::string& text : {
                     "0." + zeros + head,                  // tiny, no exponent
                     "0." + zeros + head + "e" + zs,       // the zeros undone
                     "0." + zeros + head + "e-300",        // far below
                     "." + zeros + head + "e+330",         // no leading digit
                     zeros + head,                         // zeros before the integer
                     head + zeros,                         // a large integer, maybe too large
                     head + zeros + "e-" + zs,             // the zeros undone
                     head + zeros + "e-300",
                     head + zeros + ".e-330",
                     head + "." + zeros,                   // zeros after the point
                     head.substr(0, 1) + "." + head.substr(1) + zeros + "e-320",
                     zeros + "." + zeros.substr(0, z / 2) + head + "e7"}) {
                if (fits(text)) texts.push_back(text);
                if (fits("-" + text)) texts.push_back("-" + text);
            }
        }
    }
    for (size_t z : {1, 2, 19, 20, 21, 100, 340, 349}) {
        const std::string zeros(z, '0');
        for (const std::string& text : {zeros, "0." + zeros, zeros + ".", "." + zeros,
                                        zeros + "e5", zeros + "e-99999", zeros + "e99999999"}) {
            if (!fits(text)) continue;
            for (const char* sign : SIGNS) texts.push_back(sign + text);
        }
    }
    return texts;
}

// Well-known hard numbers, and the far ends of the grammar: exponents far
// out of range and very long, exponent letters without digits.
std::vector<std::string> table_texts() {
    static const char* const TEXTS[] = {
        // Powers of ten at the end of exact doubles.
        "1e22", "1e23", "9.999999999999999e22", "8.999999999999999e22", "1e-22", "1e-23",
        "4.35679e-10", "123456789e-22", "9007199254740993e-22", "1e308", "1e-308",
        // The largest double, and the overflow threshold either side.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "1.797693134862315807e308", "1.797693134862315808e308", "179769313486231580793728971405301e276",
        "1.8e308", "2e308", "1e309", "1e400", "8.98846567431158e307", "0.17976931348623157e309",
        // The least subnormal, half of it (to zero or not), the largest
        // subnormal and the least normal.
        "4.9406564584124654e-324", "4.9406564584124654e-325", "5e-324", "3e-324", "2e-324", "1e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "2.47032822920623272e-324",
        "2.4703282292062327208828439643411068618252990130716238221279284125033775364e-324",
        "2.4703282292062327208828439643411068618252990130716238221279284125033775363e-324",
        "7.4109846876186982e-324", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "2.2250738585072014e-308", "2.2250738585072009e-308", "2.225073858507201136057409796709131975934819546351645648e-308",
        "1e-320", "1e-400", "1e-330", "4.9e-324", "2.5e-324",
        // Decimals that strtod implementations have got wrong.
        "0.500000000000000166533453693773481063544750213623046875",
        "3.518437208883201171875e13", "62.5364939768271845828", "8.10109172351e-10",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "9007199254740993.0000000000000001", "9007199254740992.9999999999999999",
        "1448997445238699", "0.1", "0.2", "0.3", "2.2204460492503131e-16", "4503599627370496.5",
        "4503599627370497.5", "45035996.273704985", "1.0e-5", "7.3177701707893310e+15",
        // Far exponents and long exponent digits.
        "1e99999999", "0e99999", "1e-99999999", "0.0e-99999999", "1e2147483647", "1e2147483648",
        "1e4294967296", "1e9223372036854775807", "1e18446744073709551616", "1e-2147483648",
        "1e-2147483649", "1e-4294967296", "1e-9223372036854775808",
        "1e+00000000000000000000000000000000000000000000000000000000000000000000000000000001",
        "1e-00000000000000000000000000000000000000000000000000000000000000000000000000000323",
        "1e-0000000000000000000000000000000000000000000000000000000000000000000000000000324",
        "0.00000000000000000000000000000000000000000000000000000000000000000001e99999",
        "100000000000000000000000000000000000000000000000000000000000000000000e-99999",
        "123456789012345678901234567890e2147483647", "123456789012345678901234567890e-2147483648",
        "1e100000", "1e99999", "1e100001", "1e-100000", "1e-99999", "1e-100001",
        // Exponent letters without digits, and points at either end.
        "1e", "1E", "1e+", "1e-", "1E+", "1E-", "1.5e", ".5e-", "5.e+", "0e", "0e-",
        "12345678901234567890e", "9007199254740993e+", "2.4703282292062328e",
        "1.7976931348623159e", "1.", ".1", "0.", ".0", "00", "0", "1", "9", "01.10"};
    std::vector<std::string> texts;
    for (const char* text : TEXTS) {
        for (const char* sign : SIGNS) texts.push_back(sign + std::string(text));
    }
    // 349 characters, each kind of them.
    const size_t limit = static_cast<size_t>(NUMBER_TEXT_LIMIT);
    texts.push_back(std::string(limit, '9'));
    texts.push_back("-" + std::string(limit, '1'));
    texts.push_back("1" + std::string(limit - 1, '0'));
    texts.push_back("." + std::string(limit - 2, '0') + "1");
    texts.push_back("1." + std::string(limit - 2, '0'));
    texts.push_back(std::string(limit - 6, '3') + "e-350");
    texts.push_back(std::string(limit - 6, '7') + "e-666");
    texts.push_back("0." + std::string(limit - 10, '0') + "1e+9999");
    texts.push_back(std::string(limit - 6, '9') + "e-652");
    return texts;
}

// Binary fractions, k 2^-j, written with nineteen digits as numpy writes
// them (6.250000000000000000e-02) and in full, and the points halfway
// between two doubles that have a few decimals (4503599627370496.5): the
// truncated powers of five leave their products undecided, and the exact
// division by a power of five decides them.
std::vector<std::string> binary_fraction_texts() {
    std::vector<std::string> texts;
    Splitmix random{29};
    for (int j = 1; j <= 40; ++j) {
        for (int n = 0; n < 40; ++n) {
            const uint64_t k = n < 20 ? static_cast<uint64_t>(n + 1) : random.next() >> (11 + random.below(40));
            const double v = std::ldexp(static_cast<double>(k), -j);
            texts.push_back(printed("%.18e", v));
            texts.push_back(printed("%.17g", v));
            texts.push_back(printed("%.40f", v));
        }
    }
    // (2^53 + odd) 2^-d, of 54 bits, halfway between two doubles, is
    // (2^53 + odd) 5^d / 10^d: its digits with the point d places from
    // the right.
    for (int d = 1; d <= 4; ++d) {
        uint64_t five = 1;
        for (int i = 0; i < d; ++i) five *= 5;
        for (uint64_t odd = 1; odd < 64; odd += 2) {
            std::string digits = std::to_string(((uint64_t{1} << 53) + odd) * five);
            digits.insert(digits.size() - static_cast<size_t>(d), ".");
            texts.push_back(digits);
        }
    }
    return texts;
}

TEST(Conversion, BinaryFractionsMatchStrtod) { expect_all_as_strtod(binary_fraction_texts()); }
TEST(Conversion, BoundaryMantissasMatchStrtod) { expect_all_as_strtod(boundary_mantissa_texts()); }
TEST(Conversion, PowersOfTenAndNeighboursMatchStrtod) { expect_all_as_strtod(power_of_ten_texts()); }
TEST(Conversion, SubnormalsMatchStrtod) { expect_all_as_strtod(subnormal_texts()); }
TEST(Conversion, ZeroRunsMatchStrtod) { expect_all_as_strtod(zero_run_texts()); }
TEST(Conversion, HardTableMatchesStrtod) { expect_all_as_strtod(table_texts()); }

// Signed infinities and zeros, whatever the way there.
TEST(Conversion, OverflowAndUnderflowKeepTheSign) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* text : {"1e309", "1e99999999", "1.7976931348623159e308", "1e400"}) {
        EXPECT_EQ(bits_of(converted(text)), bits_of(inf)) << text;
        EXPECT_EQ(bits_of(converted("-" + std::string(text))), bits_of(-inf)) << text;
    }
    for (const char* text : {"1e-400", "1e-99999999", "2.4703282292062327e-324", "0e5", "0"}) {
        EXPECT_EQ(bits_of(converted(text)), bits_of(0.0)) << text;
        EXPECT_EQ(bits_of(converted("-" + std::string(text))), bits_of(-0.0)) << text;
    }
}

// The same texts through the reader, which converts short decimals itself
// and hands the rest to the conversion's later stages: the same bits as strtod, in large
// reads and in reads of a few bytes that split every number.
TEST(Conversion, AllTextsThroughTheReaderMatchStrtod) {
    std::vector<std::string> texts;
    for (const EdgeText& c : midpoint_texts()) texts.push_back(c.text);
    for (auto family : {boundary_mantissa_texts, power_of_ten_texts, subnormal_texts,
                        zero_run_texts, table_texts}) {
        for (std::string& text : family()) texts.push_back(std::move(text));
    }
    std::string input;
    for (size_t i = 0; i < texts.size(); ++i) input += texts[i] + (i % 7 == 0 ? "\r\n" : " ");
    for (size_t read_size : {size_t{PairReader::BUFFER_SIZE}, size_t{13}}) {
        MemorySource source(input);
        PairReader reader(source, read_size);
        size_t i = 0, differences = 0;
        double v = 0.0;
        while (reader.next_number(v) == NUMBER_READ) {
            ASSERT_LT(i, texts.size());
            const double want = reference_value(texts[i]);
            if (bits_of(v) != bits_of(want) && ++differences <= 10) {
                ADD_FAILURE() << texts[i] << "\n  reader " << describe(v) << "\n  strtod " << describe(want);
            }
            ++i;
        }
        EXPECT_EQ(i, texts.size());
        EXPECT_EQ(differences, 0u) << "reads of " << read_size;
    }
}

}  // namespace
