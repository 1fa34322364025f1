// The pair reader: the number grammar, what each read reports, and the same
// results whatever the sizes in which the input arrives.
#include "driver/pair_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "memory_source.h"

namespace {

const double INF = std::numeric_limits<double>::infinity();

// A reader over text held in memory, read at most read_size bytes at a time.
struct TextReader {
    std::string text;
    MemorySource source;
    PairReader reader;

    explicit TextReader(std::string input, size_t read_size = PairReader::BUFFER_SIZE)
        : text(std::move(input)), source(text), reader(source, read_size) {}
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    size_t consumed() const { return static_cast<size_t>(reader.consumed()); }
};

bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- One number: what is consumed, its value, and how a failure ends ----

struct GrammarCase {
    const char* input;
    size_t consumed;
    int result;    // of next_number
    double value;  // when result is NUMBER_READ
};

// Names the case in test listings.
void PrintTo(const GrammarCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.input)); }

class Grammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, ConsumesAndConverts) {
    const GrammarCase& c = GetParam();
    TextReader text(c.input);
    double v = 42.0;
    EXPECT_EQ(text.reader.next_number(v), c.result) << c.input;
    // At the end of the input everything has been consumed and the buffer
    // refilled, so only a stop shows where the scan ended.
    if (c.result != NUMBER_END) {
        EXPECT_EQ(text.consumed(), c.consumed) << c.input;
    }
    if (c.result == NUMBER_READ) {
        EXPECT_TRUE(same_double(v, c.value)) << c.input << " gave " << v;
    } else {
        EXPECT_EQ(v, 42.0) << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Grammar,
    testing::Values(GrammarCase{"12.5e-3 ", 7, NUMBER_READ, 0.0125},
                    GrammarCase{"+7", 2, NUMBER_READ, 7.0}, GrammarCase{"-0", 2, NUMBER_READ, -0.0},
                    GrammarCase{"007", 3, NUMBER_READ, 7.0}, GrammarCase{".5", 2, NUMBER_READ, 0.5},
                    GrammarCase{"5.", 2, NUMBER_READ, 5.0}, GrammarCase{"5.e2", 4, NUMBER_READ, 500.0},
                    GrammarCase{"1e ", 2, NUMBER_READ, 1.0}, GrammarCase{"1E+x", 3, NUMBER_READ, 1.0},
                    GrammarCase{"1e-", 3, NUMBER_READ, 1.0}, GrammarCase{"1e5e3", 3, NUMBER_READ, 1e5},
                    GrammarCase{"1d5", 1, NUMBER_READ, 1.0}, GrammarCase{"0x1A", 1, NUMBER_READ, 0.0},
                    GrammarCase{"1,5", 1, NUMBER_READ, 1.0}, GrammarCase{"0.1", 3, NUMBER_READ, 0.1},
                    GrammarCase{"-2.5E+1", 7, NUMBER_READ, -25.0},
                    // Beyond the short exact path: the full conversion.
                    GrammarCase{"1e23", 4, NUMBER_READ, 1e23},
                    GrammarCase{"9007199254740993", 16, NUMBER_READ, 9007199254740992.0},
                    GrammarCase{"123456789012345678901234567890", 30, NUMBER_READ, 1.2345678901234568e29},
                    GrammarCase{"0.000000000000000000000000001", 29, NUMBER_READ, 1e-27},
                    GrammarCase{"4.9406564584124654e-324", 23, NUMBER_READ, 4.9406564584124654e-324},
                    GrammarCase{"1e400", 5, NUMBER_READ, INF}, GrammarCase{"-1e400", 6, NUMBER_READ, -INF},
                    GrammarCase{"1e-400", 6, NUMBER_READ, 0.0}, GrammarCase{"-1e-400", 7, NUMBER_READ, -0.0},
                    GrammarCase{"0e99999", 7, NUMBER_READ, 0.0},
                    GrammarCase{"1e99999999999999999999", 22, NUMBER_READ, INF},
                    // Failures: sign and point are lost, what stopped the scan stays.
                    GrammarCase{". ", 1, NUMBER_NONE, 0}, GrammarCase{"+.e1", 2, NUMBER_NONE, 0},
                    GrammarCase{"- 5", 1, NUMBER_NONE, 0}, GrammarCase{"--5", 1, NUMBER_NONE, 0},
                    GrammarCase{"e5", 0, NUMBER_NONE, 0}, GrammarCase{"inf", 0, NUMBER_NONE, 0},
                    GrammarCase{"nan", 0, NUMBER_NONE, 0},
                    GrammarCase{"\xEF\xBB\xBF" "1", 0, NUMBER_NONE, 0},
                    // The input ends before a digit: end, not a stop.
                    GrammarCase{"", 0, NUMBER_END, 0}, GrammarCase{" \t\r\n\v\f", 6, NUMBER_END, 0},
                    GrammarCase{"+.", 2, NUMBER_END, 0}, GrammarCase{"  -", 3, NUMBER_END, 0}),
    [](const testing::TestParamInfo<GrammarCase>& info) { return std::to_string(info.index); });

// ---- The length limit: 349 characters after the sign ----

struct LimitCase {
    std::string input;
    std::vector<std::string> numbers;  // the texts the input splits into
};

// Names the case in test listings.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.input.size() << " characters"; }

class LengthLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(LengthLimit, SplitsWhereTheLimitFalls) {
    const LimitCase& c = GetParam();
    for (size_t read_size : {PairReader::BUFFER_SIZE, size_t{1}, size_t{97}}) {
        TextReader text(c.input, read_size);
        for (const std::string& number : c.numbers) {
            double v = 0.0;
            ASSERT_EQ(text.reader.next_number(v), NUMBER_READ) << number.size();
            EXPECT_TRUE(same_double(v, std::strtod(number.c_str(), nullptr))) << number;
        }
        double v = 0.0;
        EXPECT_EQ(text.reader.next_number(v), NUMBER_END);
    }
}

std::string digits(size_t count, char d = '1') { return std::string(count, d); }

INSTANTIATE_TEST_SUITE_P(
    Numbers, LengthLimit,
    testing::Values(LimitCase{digits(400), {digits(349), digits(51)}},
                    LimitCase{digits(349) + " ", {digits(349)}},
                    LimitCase{digits(350), {digits(349), "1"}},
                    LimitCase{"-" + digits(349), {"-" + digits(349)}},
                    LimitCase{"0." + digits(347, '3') + "5", {"0." + digits(347, '3'), "5"}},
                    // The exponent letter is the 349th character: the number
                    // is its mantissa, and the sign begins the next number.
                    LimitCase{"0." + digits(345, '0') + "1e-5", {"0." + digits(345, '0') + "1", "-5"}},
                    LimitCase{digits(347, '0') + "1e-5", {digits(347, '0') + "1", "-5"}},
                    // Letter and sign fit, the exponent digit does not.
                    LimitCase{digits(346, '0') + "1e-5", {digits(346, '0') + "1", "5"}}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::to_string(info.index); });

// ---- Whole reads: results and which variables change ----

struct Read {
    int result;
    double t, y;
};

struct PairCase {
    const char* name;
    std::string input;
    std::vector<Read> reads;  // every call, up to the first result below PAIR_TIME
};

// Names the case in test listings.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class Pairs : public testing::TestWithParam<PairCase> {};

TEST_P(Pairs, ReadsTheSamePairsInAnyChunking) {
    const PairCase& c = GetParam();
    // Input arriving a byte at a time, in odd pieces or whole must read alike.
    for (size_t read_size : {PairReader::BUFFER_SIZE, size_t{1}, size_t{2}, size_t{7}}) {
        TextReader text(c.input, read_size);
        double t = 0.0, y = 0.0;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const Read& want = c.reads[i];
            ASSERT_EQ(text.reader.read_pair(t, y), want.result)
                << c.name << " call " << i << " read size " << read_size;
            EXPECT_EQ(t, want.t) << c.name << " call " << i;
            EXPECT_EQ(y, want.y) << c.name << " call " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, Pairs,
    testing::Values(
        PairCase{"Empty", "", {{PAIR_END, 0, 0}}},
        PairCase{"OnlySpace", " \n\n\t ", {{PAIR_END, 0, 0}}},
        PairCase{"SingleNumber", "5", {{PAIR_TIME, 5, 0}, {PAIR_END, 5, 0}}},
        PairCase{"SingleNumberLine", "5\n", {{PAIR_TIME, 5, 0}, {PAIR_END, 5, 0}}},
        PairCase{"OddCount", "0 1 2 3 4",
                 {{PAIR_BOTH, 0, 1}, {PAIR_BOTH, 2, 3}, {PAIR_TIME, 4, 3}, {PAIR_END, 4, 3}}},
        PairCase{"PairsCrossLines", "0 1 9\n1 2 9\n",
                 {{PAIR_BOTH, 0, 1}, {PAIR_BOTH, 9, 1}, {PAIR_BOTH, 2, 9}, {PAIR_END, 2, 9}}},
        PairCase{"LinesDoNotMatter", "0\n1 2\n3\n",
                 {{PAIR_BOTH, 0, 1}, {PAIR_BOTH, 2, 3}, {PAIR_END, 2, 3}}},
        PairCase{"AllSeparators", "0\r\n1\r2\v3\f4\t5",
                 {{PAIR_BOTH, 0, 1}, {PAIR_BOTH, 2, 3}, {PAIR_BOTH, 4, 5}, {PAIR_END, 4, 5}}},
        PairCase{"HeaderLine", "time accel\n0 1\n", {{PAIR_NONE, 0, 0}}},
        PairCase{"CommaSeparated", "0.0,1.5\n", {{PAIR_TIME, 0, 0}, {PAIR_NONE, 0, 0}}},
        PairCase{"WordAfterData", "1 2\nend\n", {{PAIR_BOTH, 1, 2}, {PAIR_NONE, 1, 2}}},
        PairCase{"WordInAmplitudePlace", "1 2 3 end",
                 {{PAIR_BOTH, 1, 2}, {PAIR_TIME, 3, 2}, {PAIR_NONE, 3, 2}}},
        PairCase{"ControlZ", "1 2\x1a 3 4", {{PAIR_BOTH, 1, 2}, {PAIR_NONE, 1, 2}}},
        PairCase{"Nul", std::string("1 2 3\0 4", 8),
                 {{PAIR_BOTH, 1, 2}, {PAIR_TIME, 3, 2}, {PAIR_NONE, 3, 2}}},
        PairCase{"HighByte", "1 2 \xa0" "3 4", {{PAIR_BOTH, 1, 2}, {PAIR_NONE, 1, 2}}},
        PairCase{"LoneSignInData", "3 - 5 7",
                 {{PAIR_TIME, 3, 0}, {PAIR_BOTH, 5, 7}, {PAIR_END, 5, 7}}},
        PairCase{"RunTogether", "1-2 1.5.3",
                 {{PAIR_BOTH, 1, -2}, {PAIR_BOTH, 1.5, 0.3}, {PAIR_END, 1.5, 0.3}}},
        PairCase{"TrailingSignAndPoint", "5 +.", {{PAIR_TIME, 5, 0}, {PAIR_END, 5, 0}}}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// ---- The byte source: failing reads ----

// A failed read ends the input, and the pairs before the failure stand,
// though the source would serve more; whether the source gave a reason or
// not, the reader says that a read failed. The source brings four bytes a
// call.
TEST(ByteSource, FailedReadEndsTheInput) {
    for (int reason : {EIO, 0}) {
        MemorySource source("1 2 3 4 ");
        source.chunk = 4;
        source.fail_at_end = true;
        source.read_error = reason;
        source.after_failure = "5 6 7 8";
        PairReader reader(source);
        double t = 0, y = 0;
        for (const Read& want : {Read{PAIR_BOTH, 1, 2}, Read{PAIR_BOTH, 3, 4}, Read{PAIR_END, 3, 4}}) {
            EXPECT_EQ(reader.read_pair(t, y), want.result) << reason;
            EXPECT_EQ(t, want.t) << reason;
            EXPECT_EQ(y, want.y) << reason;
        }
        EXPECT_TRUE(reader.stopped_by_read_error()) << reason;
        EXPECT_EQ(reader.read_error(), reason);
        EXPECT_EQ(source.calls_after_failure, 0u) << reason;
    }
}

// A reader is whole once built: moved, it reads on where it stood; a new
// one on the same bytes reads them again from the first.
TEST(ByteSource, AReaderMovesAndANewOneReadsAgain) {
    const std::string text = "1 2\n3 4\n5 6\n";
    MemorySource source(text);
    source.chunk = 3;
    PairReader first(source, 5);
    double t = 0, y = 0;
    ASSERT_EQ(first.read_pair(t, y), PAIR_BOTH);
    PairReader moved(std::move(first));
    ASSERT_EQ(moved.read_pair(t, y), PAIR_BOTH);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(y, 4);
    first = std::move(moved);
    ASSERT_EQ(first.read_pair(t, y), PAIR_BOTH);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(first.read_pair(t, y), PAIR_END);

    MemorySource again(text);
    PairReader second(again);
    ASSERT_EQ(second.read_pair(t, y), PAIR_BOTH);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(y, 2);
}

// Many numbers of every shape across many buffer refills read the same in
// any chunking, and as strtod reads each of them.
TEST(ByteSource, LongInputMatchesStrtodInAnyChunking) {
    std::string text;
    std::vector<double> expected;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    char number[64];
    while (text.size() < 3 * PairReader::BUFFER_SIZE) {
        unsigned r = next();
        switch (r % 4) {
            case 0: std::snprintf(number, sizeof number, "%.6f", (next() % 2000000) / 1000.0 - 1000); break;
            case 1: std::snprintf(number, sizeof number, "%.7e", (next() % 2000000) / 7.0 - 140000); break;
            case 2: std::snprintf(number, sizeof number, "%u%u", next(), next()); break;
            default: std::snprintf(number, sizeof number, "%.17g", (next() / 65536.0) * 1e-300); break;
        }
        text += number;
        text += (r & 16) ? "\n" : " ";
        expected.push_back(std::strtod(number, nullptr));
    }
    for (size_t read_size : {PairReader::BUFFER_SIZE, size_t{4093}, size_t{351}}) {
        TextReader in(text, read_size);
        size_t i = 0;
        double v = 0.0;
        while (in.reader.next_number(v) == NUMBER_READ) {
            ASSERT_LT(i, expected.size());
            ASSERT_TRUE(same_double(v, expected[i])) << i << " read size " << read_size;
            ++i;
        }
        EXPECT_EQ(i, expected.size());
    }
}

}  // namespace
