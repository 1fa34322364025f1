// End to end: the built program on small records, its whole standard output
// compared byte for byte, and its exit status.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expected_text.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole argument vector of a run given args: "quarvel" and then args.
std::vector<std::string> argv_of(std::vector<std::string> args) {
    args.insert(args.begin(), "quarvel");
    return args;
}

// What the program prints before it opens anything.
std::string greeting(const std::vector<std::string>& args) {
    return expected::greeting(argv_of(args));
}

// The program run with args in the directory cwd.
ProgramRun quarvel(const std::vector<std::string>& args, const std::string& cwd) {
    return run_quarvel(argv_of(args), cwd);
}

using expected::NO_DATA;
using expected::opened;
std::string failed(const std::string& name) { return expected::failed_to_open(name); }

// The report of the five-sample record in worked_example.txt.
const std::string& FIVE_SAMPLE_REPORT = expected::WORKED_EXAMPLE_REPORT;

// The report of one_time.txt: one sample of amplitude 0, whose kurtosis is
// 0 / 0.
std::string one_sample_report() {
    return "\n samples= 1 "
           "\n\n time span=          2.5 sec to          2.5 sec"
           "\n\n duration=            0 sec "
           "\n\n ymin=         0 G at          2.5 sec"
           "\n ymax=         0 G at          2.5 sec"
           "\n\n  ave=         0 G    std dev =         0 G   rms=         0 G"
           "\n kurtosis= " +
           expected::printed("%9.4g", expected::zero_over_zero()) +
           expected::one_sample_report_tail();
}

struct RunCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected_after_greeting;
    int status;
};

// Names the case in test listings.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Fixtures : public testing::TestWithParam<RunCase> {};

TEST_P(Fixtures, WholeOutputAndStatus) {
    const RunCase& c = GetParam();
    ProgramRun run = quarvel(c.args, FIXTURE_DIR);
    EXPECT_EQ(run.out, greeting(c.args) + c.expected_after_greeting);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Fixtures,
    testing::Values(
        RunCase{"FiveSamples", {"worked_example.txt"}, opened("worked_example.txt") + FIVE_SAMPLE_REPORT, 0},
        RunCase{"CrLfLineEnds", {"worked_example_crlf.txt"}, opened("worked_example_crlf.txt") + FIVE_SAMPLE_REPORT, 0},
        RunCase{"TextAfterTheData", {"trailing_text.txt"}, opened("trailing_text.txt") + FIVE_SAMPLE_REPORT, 0},
        RunCase{"ExtraArgumentsAreIgnored", {"worked_example.txt", "other.txt", "-v"},
                opened("worked_example.txt") + FIVE_SAMPLE_REPORT, 0},
        RunCase{"OneTimeOnly", {"one_time.txt"}, opened("one_time.txt") + one_sample_report(), 0},
        RunCase{"HeaderLine", {"header_line.txt"}, opened("header_line.txt") + NO_DATA, 1},
        RunCase{"EmptyFile", {"empty.txt"}, opened("empty.txt") + NO_DATA, 1},
        RunCase{"OnlyWhiteSpace", {"blank_lines.txt"}, opened("blank_lines.txt") + NO_DATA, 1},
        RunCase{"MissingFile", {"no_such_file.txt"}, failed("no_such_file.txt"), 1},
        RunCase{"Directory", {"."}, failed("."), 1},
        RunCase{"EmptyName", {""}, failed(""), 1}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// The kurtosis divides by pow(sd, 4), the standard power function's
// fourth power. Here sd is 2.5456629138688004e-81, whose fourth power is a
// subnormal near the midpoint between two of them: pow rounds it once and
// the kurtosis is 8.5; (sd * sd) * (sd * sd) rounds twice and gives 7.556.
// Found by a search over deviations whose fourth powers lie near such
// midpoints. Kept out of the fixtures that builds compare, since a C library
// whose pow is not correctly rounded (Windows') may print another figure.
TEST(Run, KurtosisTakesTheFourthPowerOfTheDeviationFromPow) {
    ScratchDir dir;
    dir.write("k.txt", "0 0\n1 5.091325827737601e-81\n");
    ProgramRun run = quarvel({"k.txt"}, dir.path);
    EXPECT_EQ(run.out, greeting({"k.txt"}) + opened("k.txt") +
                           "\n samples= 2 "
                           "\n\n time span=            0 sec to            1 sec"
                           "\n\n duration=            1 sec "
                           "\n\n ymin=         0 G at            0 sec"
                           "\n ymax= 5.091e-81 G at            1 sec"
                           "\n\n  ave= 2.546e-81 G    std dev = 2.546e-81 G   rms=   3.6e-81 G"
                           "\n kurtosis=       8.5"
                           "\n\n ________________________________________________ \n\n"
                           "\n dtmin=           1 sec\t between           1 &           0 sec\t"
                           "\n dt   =           1 sec\t\t"
                           "\n dtmax=           1 sec\t between           1 &           0 sec\t\n"
                           "\n"
                           "\n SRmin=           1 samples/sec"
                           "\n SR   =           1 samples/sec"
                           "\n SRmax=           1 samples/sec\n"
                           "\n (G/bit) =       1e+90 \n");
    EXPECT_EQ(run.status, 0);
}

TEST(Run, NoArgumentReadsAIn) {
    ScratchDir dir;
    dir.write("a.in", read_file(std::string(FIXTURE_DIR) + "/worked_example.txt"));
    ProgramRun run = quarvel({}, dir.path);
    EXPECT_EQ(run.out, greeting({}) + opened("a.in") + FIVE_SAMPLE_REPORT);
    EXPECT_EQ(run.status, 0);
}

TEST(Run, NoArgumentAndNoAIn) {
    ScratchDir dir;
    ProgramRun run = quarvel({}, dir.path);
    EXPECT_EQ(run.out, greeting({}) + failed("a.in"));
    EXPECT_EQ(run.status, 1);
}

TEST(Run, TimeWithoutAmplitudeKeepsThePreviousOne) {
    // A lone sign is no amplitude: that time takes the amplitude before it,
    // and the record goes on.
    ScratchDir dir;
    dir.write("lost.txt", "0.000 0.10\n0.001 0.20\n0.002 -\n0.003 -0.30\n0.005 0.0\n");
    dir.write("kept.txt", "0.000 0.10\n0.001 0.20\n0.002 0.20\n0.003 -0.30\n0.005 0.0\n");
    ProgramRun lost = quarvel({"lost.txt"}, dir.path);
    ProgramRun kept = quarvel({"kept.txt"}, dir.path);
    const std::string lost_head = greeting({"lost.txt"}) + opened("lost.txt");
    const std::string kept_head = greeting({"kept.txt"}) + opened("kept.txt");
    ASSERT_EQ(lost.out.substr(0, lost_head.size()), lost_head);
    ASSERT_EQ(kept.out.substr(0, kept_head.size()), kept_head);
    EXPECT_EQ(lost.out.substr(lost_head.size()), kept.out.substr(kept_head.size()));
    EXPECT_NE(lost.out.find("\n samples= 5 "), std::string::npos);
    EXPECT_EQ(lost.status, 0);
}

// The spelling of not-a-number and infinity, and the padding before it, are
// the platform's: the normaliser that the other builds' checks use,
// tools/normalise-report.sed, makes each one word, so that a kept report
// made on one system holds on another. Everything else must match byte for
// byte.
std::string with_platform_words_normalised(const std::string& report) {
    ScratchDir dir;
    const std::string file = dir.write("report", report);
    const std::string command = std::string("sed -E -f '") + NORMALISE_SCRIPT + "' '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return "";
    }
    std::string normalised;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) normalised.append(block, got);
    if (pclose(pipe) != 0) ADD_FAILURE() << "failed: " << command;
    return normalised;
}

// Runs every NAME.txt of dir that has a NAME.report beside it, in dir, as
// `quarvel NAME.txt`, and holds the whole output to the report and the
// status to the one the report implies: 0 for a report, 1 for a message.
// Returns the names checked.
std::vector<std::string> check_kept_reports(const std::string& dir_path) {
    std::vector<std::string> checked;
    DIR* dir = opendir(dir_path.c_str());
    if (dir == nullptr) {
        ADD_FAILURE() << "cannot list " << dir_path;
        return checked;
    }
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        std::string report = dir_path + "/" + name.substr(0, name.size() - 4) + ".report";
        struct stat st;
        if (stat(report.c_str(), &st) != 0) continue;
        ProgramRun run = quarvel({name}, dir_path);
        EXPECT_EQ(with_platform_words_normalised(run.out),
                  with_platform_words_normalised(read_file(report)))
            << name;
        int status = run.out.find("\n samples= ") != std::string::npos ? 0 : 1;
        EXPECT_EQ(run.status, status) << name;
        checked.push_back(name);
    }
    closedir(dir);
    return checked;
}

// Every sample record shipped in examples/ against the report kept beside
// it, so the documentation cannot drift from the program.
TEST(Examples, EachMatchesItsReport) {
    std::vector<std::string> checked = check_kept_reports(EXAMPLES_DIR);
    EXPECT_GT(checked.size(), 0u);
    DIR* dir = opendir(EXAMPLES_DIR);
    ASSERT_NE(dir, nullptr);
    size_t records = 0;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        records += name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
    }
    closedir(dir);
    EXPECT_EQ(checked.size(), records) << "every example needs its .report";
}

// The fixtures of hard numbers (midpoints, 2^64, 1e23, subnormals,
// overflow, the extremes of the double range) against the reports this
// program printed for them, so that a change of any figure shows here and
// not only between builds.
TEST(Fixtures, HardNumbersMatchTheirReports) {
    std::vector<std::string> checked = check_kept_reports(FIXTURE_DIR);
    for (const char* name :
         {"hard_numbers.txt", "hard_numbers_1e23.txt", "hard_numbers_2p64.txt",
          "hard_numbers_extremes.txt", "hard_numbers_overflow.txt",
          "hard_numbers_subnormal.txt"}) {
        EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end())
            << name << " has no .report";
    }
}

}  // namespace
