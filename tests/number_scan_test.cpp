// The number module's scan: the record it makes of each text, field by
// field, as data. The values that follow from the records are checked
// against strtod in conversion_test.cpp and by number_check.
#include "number/number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct ScanCase {
    const char* text;
    size_t end;  // characters consumed
    bool has_digits;
    bool negative;
    uint64_t digits;
    int exp10;
    bool dropped;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, MakesTheRecord) {
    const ScanCase& c = GetParam();
    const std::string text = c.text;
    const NumberScan s = scan_number(text.data(), text.data() + text.size());
    EXPECT_EQ(s.first, text.data());
    EXPECT_EQ(static_cast<size_t>(s.end - text.data()), c.end);
    EXPECT_EQ(s.has_digits, c.has_digits);
    if (!c.has_digits) return;
    EXPECT_EQ(s.negative, c.negative);
    EXPECT_EQ(s.digits, c.digits);
    EXPECT_EQ(s.exp10, c.exp10);
    EXPECT_EQ(s.dropped, c.dropped);
}

// {text, end, has_digits, negative, digits, exp10, dropped}
INSTANTIATE_TEST_SUITE_P(
    NumberModule, Scan,
    testing::Values(
        // The grammar's examples.
        ScanCase{"12.5e-3 ", 7, true, false, 125, -4, false},
        ScanCase{"+7", 2, true, false, 7, 0, false},
        ScanCase{"-0", 2, true, true, 0, 0, false},
        ScanCase{"007", 3, true, false, 7, 0, false},
        ScanCase{".5", 2, true, false, 5, -1, false},
        ScanCase{"5.", 2, true, false, 5, 0, false},
        ScanCase{"5.e2", 4, true, false, 5, 2, false},
        ScanCase{"1e ", 2, true, false, 1, 0, false},
        ScanCase{"1E+x", 3, true, false, 1, 0, false},
        ScanCase{"-1.5e-", 6, true, true, 15, -1, false},
        ScanCase{"1e5e3", 3, true, false, 1, 5, false},
        ScanCase{"1d5", 1, true, false, 1, 0, false},
        ScanCase{"0x1A", 1, true, false, 0, 0, false},
        ScanCase{"1,5", 1, true, false, 1, 0, false},
        ScanCase{"1.5.3", 3, true, false, 15, -1, false},
        ScanCase{"1-2", 1, true, false, 1, 0, false},
        // One digit before the point, the form most records print.
        ScanCase{"-9.e+", 5, true, true, 9, 0, false},
        ScanCase{"4.x", 2, true, false, 4, 0, false},
        ScanCase{"0.000150\n", 8, true, false, 150, -6, false},
        ScanCase{"12.", 3, true, false, 12, 0, false},
        // Integer parts, taken four digits at a time: a stop at each place
        // of a group, in the first group and the second.
        ScanCase{"7 ", 1, true, false, 7, 0, false},
        ScanCase{"65 ", 2, true, false, 65, 0, false},
        ScanCase{"-655\t", 4, true, true, 655, 0, false},
        ScanCase{"6553\n", 4, true, false, 6553, 0, false},
        ScanCase{"65535 ", 5, true, false, 65535, 0, false},
        ScanCase{"123456.5", 8, true, false, 1234565, -1, false},
        ScanCase{"1234567e2", 9, true, false, 1234567, 2, false},
        ScanCase{"12345678x", 8, true, false, 12345678, 0, false},
        ScanCase{"123456789012345678.9", 20, true, false, 1234567890123456789, -1, false},
        // No digit: the scan fails after the sign and point it took.
        ScanCase{". ", 1, false, false, 0, 0, false},
        ScanCase{"+.e1", 2, false, false, 0, 0, false},
        ScanCase{"- 5", 1, false, false, 0, 0, false},
        ScanCase{"e5", 0, false, false, 0, 0, false},
        ScanCase{"inf", 0, false, false, 0, 0, false},
        // Fractions of every word position, and the exponent combined.
        ScanCase{"0.123456 ", 8, true, false, 123456, -6, false},
        ScanCase{"-1.2345678e-05\t", 14, true, true, 12345678, -12, false},
        ScanCase{"3.14159265358979311600e+00", 26, true, false, 3141592653589793116, -18, false},
        ScanCase{"1e99999999", 10, true, false, 1, 999999, false},
        ScanCase{"1e-99999999", 11, true, false, 1, -999999, false},
        // Nineteen digits and more: the first nineteen significant ones
        // kept, leading zeros skipped, the rest noted.
        ScanCase{"1234567890123456789", 19, true, false, 1234567890123456789, 0, false},
        ScanCase{"12345678901234567891", 20, true, false, 1234567890123456789, 1, true},
        ScanCase{"12345678901234567890", 20, true, false, 1234567890123456789, 1, false},
        ScanCase{"1234567890123456789.5", 21, true, false, 1234567890123456789, 0, true},
        ScanCase{"0.12345678901234567891", 22, true, false, 1234567890123456789, -19, true},
        ScanCase{"0.000000000000000000000012", 26, true, false, 12, -24, false},
        ScanCase{"00000000000000000000000012.5", 28, true, false, 125, -1, false},
        ScanCase{"0.197449784279574075407382 ", 26, true, false, 1974497842795740754, -19, true},
        ScanCase{"49.99989999999999668034e1", 25, true, false, 4999989999999999668, -16, true},
        ScanCase{"99999999999999999999e-5", 23, true, false, 9999999999999999999u, -4, true},
        ScanCase{"1.00000000000000000000001e", 26, true, false, 1000000000000000000, -18, true},
        // Dropped digits eight at a time: zeros only, a nonzero one last in
        // its word or just before the stop, the point inside a word, and a
        // stop at each end of a word.
        ScanCase{"1234567890123456789000000000000000000 ", 37, true, false, 1234567890123456789, 18,
                 false},
        ScanCase{"1234567890123456789000000010000000000 ", 37, true, false, 1234567890123456789, 18,
                 true},
        ScanCase{"12345678901234567890000.0000000000001x", 37, true, false, 1234567890123456789, 4,
                 true},
        ScanCase{"1234567890123456789000.000000000000000", 38, true, false, 1234567890123456789, 3,
                 false},
        ScanCase{"0.12345678901234567890000000e5", 30, true, false, 1234567890123456789, -14, false},
        ScanCase{"0.123456789012345678900000009", 29, true, false, 1234567890123456789, -19, true},
        ScanCase{"0.1234567890123456789000000000000001", 36, true, false, 1234567890123456789, -19,
                 true},
        // Leading zeros that took some of the scan's nineteen: the rest of
        // the kept digits taken one at a time, the point among them.
        ScanCase{"0.00010000000000000000 ", 22, true, false, 10000000000000000, -20, false},
        ScanCase{"000000000000000001.234567890123456789", 37, true, false, 1234567890123456789, -18,
                 false},
        ScanCase{"0000000000000000012.3456789012345678901", 39, true, false, 1234567890123456789,
                 -17, true},
        // Leading zeros, then digits dropped: the kept ones are still
        // nineteen significant ones.
        ScanCase{"0.000000000000000000000000100000000000000000000001", 50, true, false,
                 1000000000000000000, -43, true},
        // A second point ends the number, also among the kept digits.
        ScanCase{"0.00000000000000000001.5", 22, true, false, 1, -20, false},
        // Nineteen integer digits, then the point: the fraction's digits
        // are all dropped.
        ScanCase{"1234567890123456789.5 ", 21, true, false, 1234567890123456789, 0, true},
        ScanCase{"1234567890123456789.0e2", 23, true, false, 1234567890123456789, 2, false}));

// The length limit: NUMBER_TEXT_LIMIT characters after the sign, then the
// number ends, also in a run of digits.
TEST(Scan, StopsAtTheLengthLimit) {
    const std::string digits(400, '7');
    const NumberScan s = scan_number(digits.data(), digits.data() + digits.size());
    EXPECT_EQ(s.end - digits.data(), NUMBER_TEXT_LIMIT);
    EXPECT_EQ(s.digits, 7777777777777777777u);
    EXPECT_EQ(s.exp10, NUMBER_TEXT_LIMIT - NUMBER_DIGITS_KEPT);
    EXPECT_TRUE(s.dropped);

    const std::string signed_text = "-" + digits;
    const NumberScan t = scan_number(signed_text.data(), signed_text.data() + signed_text.size());
    EXPECT_EQ(t.end - signed_text.data(), 1 + NUMBER_TEXT_LIMIT);
    EXPECT_TRUE(t.negative);

    // The limit between the exponent letter and its sign.
    std::string at_letter = std::string(NUMBER_TEXT_LIMIT - 1, '1') + "e-5";
    const NumberScan u = scan_number(at_letter.data(), at_letter.data() + at_letter.size());
    EXPECT_EQ(u.end - at_letter.data(), NUMBER_TEXT_LIMIT);
    EXPECT_EQ(u.exp10, NUMBER_TEXT_LIMIT - 1 - NUMBER_DIGITS_KEPT);
}

// The scan takes nothing at or past its end, whatever follows there.
TEST(Scan, TakesNothingPastTheEnd) {
    const char text[] = "12.5e+17";
    for (size_t n = 1; n <= std::strlen(text); ++n) {
        const NumberScan s = scan_number(text, text + n);
        EXPECT_LE(static_cast<size_t>(s.end - text), n) << n;
    }
    const NumberScan s = scan_number(text, text + 4);  // "12.5"
    EXPECT_EQ(s.digits, 125u);
    EXPECT_EQ(s.exp10, -1);

    // An integer cut at every length, within a group of four digits and
    // at its end: the digits before the cut, and none after it.
    const char integer[] = "1234567890123456789";
    uint64_t value = 0;
    for (size_t n = 1; n <= std::strlen(integer); ++n) {
        value = value * 10 + static_cast<uint64_t>(integer[n - 1] - '0');
        const NumberScan t = scan_number(integer, integer + n);
        EXPECT_EQ(static_cast<size_t>(t.end - integer), n) << n;
        EXPECT_EQ(t.digits, value) << n;
    }
}

}  // namespace

namespace {

// A fraction word holds its first byte in its lowest, on any machine.
TEST(Scan, WordHasTheFirstByteLowest) {
    const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
    EXPECT_EQ(number_detail::load_word(bytes), 0x0807060504030201u);
}

}  // namespace
