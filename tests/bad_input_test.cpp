// Hostile input: bytes that are no text, encodings the reader does not know,
// numbers and lines of absurd length, values beyond every sum. Each run
// ends with the exact message or report, in memory that does not grow with
// the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

struct Outcome {
    ProgramRun run;
    std::string expected_head;  // greeting and open message
};

Outcome run_on_file(const std::string& content) {
    ScratchDir dir;
    std::string file = dir.write("in.txt", content);
    std::vector<std::string> argv = {"quarvel", file};
    return {run_quarvel(argv), expected::greeting(argv) + expected::opened(file)};
}

// Runs the program on "/dev/stdin", a pipe into which a thread writes
// `repeat` copies of `piece` and then `tail`: inputs of any size without a
// file on disk.
Outcome run_on_stream(const std::string& piece, size_t repeat, const std::string& tail = "") {
    ProgramSpawn spawn;
    spawn.argv = {"quarvel", "/dev/stdin"};
    spawn.feed_stdin = [&](int fd) {
        std::string chunk;
        size_t per_chunk = std::max<size_t>(1, 65536 / piece.size());
        for (size_t i = 0; i < per_chunk; ++i) chunk += piece;
        for (size_t left = repeat; left > 0;) {
            size_t n = std::min(left, per_chunk);
            if (write(fd, chunk.data(), n * piece.size()) < 0) return;
            left -= n;
        }
        if (write(fd, tail.data(), tail.size()) < 0) {
            // the reader has gone; its result tells
        }
    };
    return {run_program(spawn), expected::greeting(spawn.argv) + expected::opened("/dev/stdin")};
}

// Peak resident memory of a run on a tiny input, to hold large runs
// against; a sanitizer build has a larger base.
long baseline_rss_kib() {
    static long base = run_on_stream(expected::WORKED_EXAMPLE, 1).run.max_rss_kib;
    return base;
}
constexpr long RSS_SLACK_KIB = 4 * 1024;

TEST(BadInputTest, ForeignBytesAfterTheDataEndTheInput) {
    // NUL, the DOS end-of-file byte, high bytes: in a time's place they end
    // the input, and nothing after them is read.
    for (std::string junk : {std::string("\0 7 8", 5), std::string("\x1a 7 8"),
                             std::string("\x80 7 8"), std::string("\xff\xfe 7 8")}) {
        SCOPED_TRACE(static_cast<unsigned>(static_cast<unsigned char>(junk[0])));
        Outcome o = run_on_file(expected::WORKED_EXAMPLE + junk);
        EXPECT_EQ(o.run.out, o.expected_head + expected::WORKED_EXAMPLE_REPORT);
        EXPECT_EQ(o.run.status, 0);
    }
}

TEST(BadInputTest, ByteOrderMarksAndWideTextAreNoData) {
    std::string utf16le;
    for (char c : expected::WORKED_EXAMPLE) utf16le += std::string{c, '\0'};
    for (std::string content : {"\xef\xbb\xbf" + expected::WORKED_EXAMPLE, "\xff\xfe" + utf16le,
                                std::string("\xfe\xff\0", 3) + expected::WORKED_EXAMPLE.substr(0, 1),
                                std::string("\0\0\xfe\xff", 4), std::string("\0", 1),
                                std::string("+-.+-. .-.+.. +-"), std::string("- . + .")}) {
        SCOPED_TRACE(content.substr(0, 8));
        Outcome o = run_on_file(content);
        EXPECT_EQ(o.run.out, o.expected_head + expected::NO_DATA);
        EXPECT_EQ(o.run.status, 1);
    }
}

TEST(BadInputTest, TenMillionDigitsSplitIntoNumbersInFixedMemory) {
    // 10,000,000 zeros: 28,653 numbers of 349 digits and one of 103, so
    // 14,327 pairs (0, 0).
    Outcome o = run_on_stream("0000000000", 1000000);
    EXPECT_EQ(o.run.out, o.expected_head + expected::all_zero_report(14327));
    EXPECT_EQ(o.run.status, 0);
    EXPECT_LT(o.run.max_rss_kib, baseline_rss_kib() + RSS_SLACK_KIB);
}

TEST(BadInputTest, HundredMegabyteLineWithoutLineEndInFixedMemory) {
    // 25 million pairs (0, 0) on one line of 100,000,000 bytes, the last
    // number ending at the end of the input.
    Outcome o = run_on_stream("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ", 2500000 - 1,
                              "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 00");
    EXPECT_EQ(o.run.out, o.expected_head + expected::all_zero_report(25000000));
    EXPECT_EQ(o.run.status, 0);
    EXPECT_LT(o.run.max_rss_kib, baseline_rss_kib() + RSS_SLACK_KIB);
}

TEST(BadInputTest, ValuesBeyondEverySumGiveInfinitiesNotACrash) {
    // Times 3e308 apart overflow the interval and the duration; amplitudes
    // of 1.5e308 overflow the sum, and already their squares overflow. The
    // infinite interval is not shorter than the starting 1e90, and 1.5e308
    // not smaller than the starting 1e20: both keep their starting values.
    // The figures that overflow, computed here as the program computes them:
    // the duration, the sums, the average and the rms are infinite, the
    // deviation is the root of the rms squared less the average squared.
    volatile double big = 1.5e308;
    const double infinity = big + big;
    const double sd = std::sqrt(infinity * infinity - infinity * infinity);
    const double kurtosis = infinity / (std::pow(sd, 4) * 2);
    using expected::printed;
    Outcome o = run_on_file("-1.5e308 1.5e308\n1.5e308 1.5e308\n");
    EXPECT_EQ(o.run.out,
              o.expected_head +
                  "\n samples= 2 "
                  "\n\n time span=    -1.5e+308 sec to     1.5e+308 sec"
                  "\n\n duration= " + printed("%12.6g", infinity) + " sec "
                  "\n\n ymin=     1e+20 G at        1e+07 sec"
                  "\n ymax=  1.5e+308 G at    -1.5e+308 sec"
                  "\n\n  ave= " + printed("%9.4g", infinity) +
                  " G    std dev = " + printed("%9.4g", sd) +
                  " G   rms= " + printed("%9.4g", infinity) + " G"
                  "\n kurtosis= " + printed("%9.4g", kurtosis) +
                  "\n\n ________________________________________________ \n\n"
                  "\n dtmin=       1e+90 sec\t between           0 &           0 sec\t"
                  "\n dt   = " + printed("%11.6g", infinity) + " sec\t\t"
                  "\n dtmax= " + printed("%11.6g", infinity) +
                  " sec\t between    1.5e+308 &   -1.5e+308 sec\t\n"
                  "\n"
                  "\n SRmin=           0 samples/sec"
                  "\n SR   =           0 samples/sec"
                  "\n SRmax=       1e-90 samples/sec\n"
                  "\n (G/bit) =       1e+90 \n");
    EXPECT_EQ(o.run.status, 0);
}

}  // namespace
