// Faults of the environment: standard output that fails, is closed or is a
// pipe nobody reads; input from pipes, FIFOs and a growing file; names at
// the edges. The program must end, with the exact output and the status
// the input decides. A read that fails midway is in read_failure_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "expected_text.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

// What a run on the worked example prints when the file is called name.
std::string worked_example_output(const std::vector<std::string>& argv,
                                  const std::string& name) {
    return expected::greeting(argv) + expected::opened(name) + expected::WORKED_EXAMPLE_REPORT;
}

// Writes text to fd in pieces of a few bytes, as a slow producer would.
void dribble(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size(); at += 7) {
        size_t n = std::min<size_t>(7, text.size() - at);
        if (write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
}

// The ways standard output fails: closed; a pipe whose reader has gone,
// with SIGPIPE ignored, so that every write fails with EPIPE; and, where
// the system has one (FULL_DEVICE, found by CMake), a device on which every
// write fails with ENOSPC, as on a full disk.
enum class BadOutput { closed, broken_pipe, full_device };

std::vector<BadOutput> bad_outputs() {
    std::vector<BadOutput> outputs = {BadOutput::closed, BadOutput::broken_pipe};
    if (std::string(FULL_DEVICE) != "") outputs.push_back(BadOutput::full_device);
    return outputs;
}

TEST(FaultTest, FailingOrClosedStdoutEndsWithOneAndSaysWhyOnStderr) {
    ScratchDir dir;
    std::string good = dir.write("good.txt", expected::WORKED_EXAMPLE);
    std::string empty = dir.write("empty.txt", "");
    // Whatever the input, a run whose output is lost ends with status 1, and
    // standard error, the one place left, gets one line with the reason.
    const std::string inputs[] = {good, empty, dir.path + "/missing.txt"};
    for (const std::string& input : inputs) {
        for (BadOutput output : bad_outputs()) {
            ProgramSpawn spawn;
            spawn.argv = {"quarvel", input};
            int fd = -1;
            if (output == BadOutput::closed) {
                spawn.close_stdout = true;
            } else if (output == BadOutput::broken_pipe) {
                int ends[2];
                ASSERT_EQ(pipe(ends), 0);
                close(ends[0]);
                fd = ends[1];
                spawn.ignore_sigpipe = true;
            } else {
                fd = open(FULL_DEVICE, O_WRONLY);
                ASSERT_GE(fd, 0) << FULL_DEVICE;
            }
            SCOPED_TRACE(input + ", stdout " +
                         (output == BadOutput::closed        ? "closed"
                          : output == BadOutput::broken_pipe ? "a pipe without reader"
                                                             : FULL_DEVICE));
            spawn.stdout_fd = fd;
            ProgramRun run = run_program(spawn);
            if (fd >= 0) close(fd);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, expected::output_lost(output == BadOutput::closed        ? EBADF
                                                     : output == BadOutput::broken_pipe ? EPIPE
                                                                                        : ENOSPC));
        }
    }
    // With standard output closed the input takes descriptor 1; it must come
    // through unwritten.
    std::ifstream in(good, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected::WORKED_EXAMPLE);
}

TEST(FaultTest, PipeWhoseReaderHasGoneEndsTheRunPromptly) {
    ScratchDir dir;
    std::string file = dir.write("w.txt", expected::WORKED_EXAMPLE);
    // SIGPIPE at its default: the run is killed by it, like any filter.
    // (Where it is ignored, the run ends with status 1 and the reason: see
    // above.)
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    ProgramSpawn spawn;
    spawn.argv = {"quarvel", file};
    spawn.stdout_fd = out[1];
    void (*before)(int) = signal(SIGPIPE, SIG_DFL);
    ProgramRun run = run_program(spawn);
    signal(SIGPIPE, before);
    close(out[1]);
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

#ifdef FAILING_READ_FILE
// A read that fails on a real file, where the system has one (found by
// CMake): Linux's /proc/self/mem opens, and its first read, at the unmapped
// address 0, fails with EIO. The message takes the place of the no-data
// message.
TEST(FaultTest, ReadErrorBeforeTheFirstPair) {
    const std::string name = FAILING_READ_FILE;
    ProgramRun run = run_quarvel({"quarvel", name});
    EXPECT_EQ(run.out, expected::greeting({"quarvel", name}) + expected::opened(name) +
                           expected::failed_to_read(name));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
}
#endif

TEST(FaultTest, PipeAndFifoGiveTheReportOfTheFile) {
    ScratchDir dir;
    ProgramSpawn spawn;
    spawn.argv = {"quarvel", "/dev/stdin"};
    spawn.feed_stdin = [](int fd) { dribble(fd, expected::WORKED_EXAMPLE); };
    ProgramRun piped = run_program(spawn);
    EXPECT_EQ(piped.out, worked_example_output({"quarvel", "/dev/stdin"}, "/dev/stdin"));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");

    std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        dribble(fd, expected::WORKED_EXAMPLE);
        close(fd);
    });
    ProgramRun fifo_run = run_quarvel({"quarvel", fifo});
    writer.join();
    EXPECT_EQ(fifo_run.out, worked_example_output({"quarvel", fifo}, fifo));
    EXPECT_EQ(fifo_run.status, 0);
}

// Lines of 32 bytes, 128 to a 4 KiB block: a block appended with one write
// becomes visible to a reader whole or not at all.
constexpr size_t LINE = 32;
constexpr size_t LINES_PER_BLOCK = 4096 / LINE;

std::string growing_lines(size_t first, size_t count) {
    std::string text;
    for (size_t i = first; i < first + count; ++i) {
        char line[LINE + 1];
        std::snprintf(line, sizeof line, "%-31s\n",
                      (std::to_string(i) + ".5 " + std::to_string(i % 7) + ".25").c_str());
        text += line;
    }
    return text;
}

TEST(FaultTest, FileThatGrowsWhileReadGivesTheReportOfWhatWasRead) {
    ScratchDir dir;
    const size_t start_blocks = 512;  // 2 MiB, so that appends land mid-read
    const size_t more_blocks = 512;
    std::string file = dir.write("growing.txt", growing_lines(0, start_blocks * LINES_PER_BLOCK));
    std::thread appender([&] {
        int fd = open(file.c_str(), O_WRONLY | O_APPEND);
        for (size_t b = start_blocks; b < start_blocks + more_blocks; ++b) {
            std::string block = growing_lines(b * LINES_PER_BLOCK, LINES_PER_BLOCK);
            if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
        }
        close(fd);
    });
    ProgramRun run = run_quarvel({"quarvel", file});
    appender.join();
    ASSERT_EQ(run.status, 0);

    // Whatever the count, the report must be that of a file of exactly the
    // pairs the run took.
    size_t at = run.out.find("samples= ");
    ASSERT_NE(at, std::string::npos);
    size_t pairs = std::stoul(run.out.substr(at + 9));
    EXPECT_GE(pairs, start_blocks * LINES_PER_BLOCK);
    EXPECT_LE(pairs, (start_blocks + more_blocks) * LINES_PER_BLOCK);
    std::string fixed = dir.write("fixed.txt", growing_lines(0, pairs));
    ProgramRun reference = run_quarvel({"quarvel", fixed});
    std::string report = reference.out.substr(reference.out.find(" opened. \n") + 10);
    EXPECT_EQ(run.out, expected::greeting({"quarvel", file}) + expected::opened(file) + report);
}

TEST(FaultTest, LongNamesAndEmptyProgramName) {
    ScratchDir dir;
    // 300 characters: a directory of 200 and a file of 99 below it.
    std::string sub = std::string(200, 'd');
    ASSERT_EQ(mkdir((dir.path + "/" + sub).c_str(), 0700), 0);
    std::string name = sub + "/" + std::string(99, 'f');
    ASSERT_EQ(name.size(), 300u);
    dir.write(name, expected::WORKED_EXAMPLE);
    ProgramRun run = run_quarvel({"quarvel", name}, dir.path);
    EXPECT_EQ(run.out, worked_example_output({"quarvel", name}, name));
    EXPECT_EQ(run.status, 0);

    std::string missing = sub + "/" + std::string(99, 'm');
    run = run_quarvel({"quarvel", missing}, dir.path);
    EXPECT_EQ(run.out, expected::greeting({"quarvel", missing}) + expected::failed_to_open(missing));
    EXPECT_EQ(run.status, 1);

    // An empty argument vector reaches main as a count of 1 and an empty
    // program name (Linux 5.18 on) or as a count of 0 (older kernels, other
    // systems); either way the default input is read.
    dir.write("a.in", expected::WORKED_EXAMPLE);
    run = run_quarvel({}, dir.path);
    EXPECT_TRUE(run.out == worked_example_output({""}, "a.in") ||
                run.out == worked_example_output({}, "a.in"))
        << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

}  // namespace
