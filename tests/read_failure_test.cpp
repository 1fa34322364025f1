// Failures a whole run meets that cannot be made real on demand: a read that
// fails midway through a record or before its first pair, and an input file
// that fails to close, driven in process through a byte source that fails
// as told. Neither may end as a success: the status says so, and so does
// the text. A standard output that cannot be written is here too, as a
// stream on a pipe whose reader has gone and as one whose first write
// fails, beside the same faults made real in fault_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture_output.h"
#include "driver/pair_reader.h"
#include "driver/run.h"
#include "expected_text.h"
#include "failing_output.h"
#include "memory_source.h"

namespace {

struct RunResult {
    int status;
    int reason;
    std::string out;
    std::string err;
};

// A whole run of the program on a file called name, whose bytes come from
// source, with out as standard output when given, else a stream in memory.
RunResult run_with(const std::string& name, MemorySource& source, std::FILE* out = nullptr) {
    std::vector<std::string> args = {"quarvel", name};
    std::vector<char*> argv = {&args[0][0], &args[1][0], nullptr};
    RunResult run{};
    RunOutcome outcome{};
    run.err = captured_output([&](std::FILE* err) {
        if (out != nullptr) {
            outcome = run_program(2, argv.data(), source, out, err);
        } else {
            run.out = captured_output(
                [&](std::FILE* captured) { outcome = run_program(2, argv.data(), source, captured, err); });
        }
    });
    run.status = outcome.status;
    run.reason = outcome.reason;
    return run;
}

// The source: data, which outlives it, in reads of chunk bytes, then a read
// that fails with EIO when fail is set, then bytes that must never be read;
// its close fails with EIO when close_fails is set.
MemorySource serve(std::string_view data, bool fail, bool close_fails = false, size_t chunk = 5) {
    MemorySource source(data);
    source.chunk = chunk;
    source.fail_at_end = fail;
    source.after_failure = "9 9 9 9\n";
    source.close_error = close_fails ? EIO : 0;
    return source;
}

TEST(ReadFailureTest, AReadErrorEndsTheRunWithItsMessageAndStatusOne) {
    const std::string name = "record.txt";
    const std::string greeting = expected::greeting({"quarvel", name}) + expected::opened(name);
    static const std::string EMPTY;
    static const std::string partial_number = expected::WORKED_EXAMPLE.substr(0, 54);
    struct Case {
        const char* what;
        const std::string& data;
        std::string out;
    } cases[] = {
        // After whole pairs: the report of those pairs, then the message.
        {"midway, after whole pairs", expected::WORKED_EXAMPLE,
         greeting + expected::WORKED_EXAMPLE_REPORT + expected::failed_to_read(name)},
        // Inside the last number: it ends where the bytes ended.
        {"midway, inside a number", partial_number,
         greeting + expected::WORKED_EXAMPLE_REPORT + expected::failed_to_read(name)},
        // Before any byte: the message in place of the no-data message.
        {"before the first pair", EMPTY,
         greeting + expected::failed_to_read(name)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySource source = serve(c.data, true);
        RunResult run = run_with(name, source);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.reason, EIO);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(source.calls_after_failure, 0u);  // nothing is read after the error
        EXPECT_EQ(source.closes, 1u);
        // A failing close changes nothing of it: the status stays 1.
        MemorySource closing = serve(c.data, true, true);
        run = run_with(name, closing);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
        // A read that fails without a reason fails the run all the same.
        MemorySource silent = serve(c.data, true);
        silent.read_error = 0;
        run = run_with(name, silent);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.reason, EIO);
    }

    // A read error beyond text that stops the reading is not run into: the
    // reader, reading ahead a whole buffer, meets it, but nothing after that
    // text is ever read, so the run ends as it would without it.
    // Before the first pair too: a header of words is no data, not a read
    // error.
    static const std::string then_text = expected::WORKED_EXAMPLE + "end\n";
    static const std::string header = "time accel\n";
    const struct {
        const std::string& data;
        std::string out;
        int status;
    } stops[] = {
        {then_text, greeting + expected::WORKED_EXAMPLE_REPORT, 0},
        {header, greeting + expected::NO_DATA, 1},
    };
    for (const auto& stop : stops) {
        for (size_t chunk : {size_t{5}, size_t{0}}) {
            SCOPED_TRACE(stop.data + ", reads of " + std::to_string(chunk) + " bytes");
            MemorySource source = serve(stop.data, true, false, chunk);
            RunResult run = run_with(name, source);
            EXPECT_EQ(run.out, stop.out);
            EXPECT_EQ(run.status, stop.status);
            EXPECT_EQ(run.reason, 0);
        }
    }

    // The end of the file is no error.
    MemorySource source = serve(expected::WORKED_EXAMPLE, false);
    RunResult run = run_with(name, source);
    EXPECT_EQ(run.out, greeting + expected::WORKED_EXAMPLE_REPORT);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.reason, 0);
}

TEST(ReadFailureTest, AFailingCloseAfterAReportEndsWithMinusOne) {
    const std::string name = "record.txt";
    MemorySource source = serve(expected::WORKED_EXAMPLE, false, true);
    RunResult run = run_with(name, source);
    EXPECT_EQ(run.out, expected::greeting({"quarvel", name}) + expected::opened(name) +
                           expected::WORKED_EXAMPLE_REPORT);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.reason, EIO);
    EXPECT_EQ(run.err, "");

    // Without a report the status is that of the input: no first pair.
    MemorySource empty = serve("", false, true);
    run = run_with(name, empty);
    EXPECT_EQ(run.out, expected::greeting({"quarvel", name}) + expected::opened(name) +
                           expected::NO_DATA);
    EXPECT_EQ(run.status, 1);
}

TEST(ReadFailureTest, AnOutputThatCannotBeWrittenEndsWithOneAndSaysWhy) {
    const std::string name = "record.txt";
    struct Case {
        const char* what;
        std::string data;
        bool read_fails;
        bool close_fails;
        bool unbuffered;  // each write fails as it is made, before the input is closed
    } cases[] = {
        {"a report", expected::WORKED_EXAMPLE, false, false, false},
        {"a report, and a failing close", expected::WORKED_EXAMPLE, false, true, false},
        {"a report written as it goes, and a failing close", expected::WORKED_EXAMPLE, false, true,
         true},
        {"no first pair", "", false, false, false},
        {"a read error", expected::WORKED_EXAMPLE, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pipe whose reader has gone, with SIGPIPE ignored: every write
        // fails with EPIPE.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        std::FILE* gone = fdopen(ends[1], "w");
        ASSERT_NE(gone, nullptr);
        if (c.unbuffered) {
            ASSERT_EQ(std::setvbuf(gone, nullptr, _IONBF, 0), 0);
        }
        void (*before)(int) = signal(SIGPIPE, SIG_IGN);
        MemorySource source = serve(c.data, c.read_fails, c.close_fails);
        RunResult run = run_with(name, source, gone);
        signal(SIGPIPE, before);
        std::fclose(gone);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.reason, EPIPE);
        EXPECT_EQ(run.err, expected::output_lost(EPIPE));
    }
}

// Only the first write fails; the run then computes a fourth power that
// overflows, which pow tells by setting errno to ERANGE, and writes on.
// The write's own reason is told, and the status is 1.
TEST(ReadFailureTest, AFailedWriteIsToldWithItsOwnReason) {
    for (int reason : {EIO, ENOSPC}) {
        FailingOutput output(reason);
        ASSERT_NE(output.stream(), nullptr);
        const std::string record = "0 1e100\n";  // the source serves it, so it outlives the run
        MemorySource source = serve(record, false);
        RunResult run = run_with("record.txt", source, output.stream());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.reason, reason);
        EXPECT_EQ(run.err, expected::output_lost(reason));
    }
}

// Standard output closed at the end of the run: some file systems report a
// write that failed only when the file is closed, so a close that fails
// fails the run as a failed write does, and is told once.
TEST(ReadFailureTest, AFailingCloseOfTheOutputEndsWithOne) {
    struct Case {
        const char* what;
        bool close_fails;
        int status;  // the run's, before the close
        int want;
        bool told;
    } cases[] = {
        {"a report", false, 0, 0, false},
        {"a report, then the close fails", true, 0, 1, true},
        {"the input failed to close, then the output", true, -1, 1, true},
        {"the output was lost already, and told", true, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::FILE* out = fdopen(ends[1], "w");
        ASSERT_NE(out, nullptr);
        ASSERT_GE(std::fputs("report\n", out), 0);
        ASSERT_EQ(std::fflush(out), 0);
        // The descriptor closed behind the stream, which has nothing left to
        // write: its close fails with EBADF.
        if (c.close_fails) close(ends[1]);
        int status = 0;
        const std::string err =
            captured_output([&](std::FILE* e) { status = close_output(out, e, c.status); });
        close(ends[0]);
        EXPECT_EQ(status, c.want);
        EXPECT_EQ(err, c.told ? expected::output_lost(EBADF) : "");
    }
}

}  // namespace
