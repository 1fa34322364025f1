// A read that fails midway through a record, in a whole run driven in
// process: the failure is the end of the input, the pairs before it make
// the report, and nothing more is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "capture_output.h"
#include "driver/pair_reader.h"
#include "driver/run.h"
#include "expected_text.h"
#include "memory_source.h"

namespace {

MemorySource source;

// A whole run on a source that serves before, then fails, then would serve
// after: the status and the text process_record gives.
std::string run_record_with_failure(const std::string& before, const std::string& after) {
    source = MemorySource{};
    source.data = before;
    source.fail_at_end = true;
    source.after_failure = after;
    auto reader = std::make_unique<PairReader>();  // too large for the stack
    read_from(*reader, source);
    reader->read_size = 5;
    int status = -1;
    std::string text =
        captured_output([&](std::FILE* out) { status = process_record(*reader, out); });
    return std::to_string(status) + ":" + text;
}

TEST(FaultTest, ReadErrorMidwayIsTheEndOfInput) {
    // After whole pairs: the report of those pairs; nothing more is read.
    EXPECT_EQ(run_record_with_failure(expected::WORKED_EXAMPLE, "9 9 9 9\n"),
              "0:" + expected::WORKED_EXAMPLE_REPORT);
    EXPECT_EQ(source.calls_after_failure, 0u);
    // Inside the last number: it ends where the bytes ended.
    EXPECT_EQ(run_record_with_failure(expected::WORKED_EXAMPLE.substr(0, 54), "5 7\n"),
              "0:" + expected::WORKED_EXAMPLE_REPORT);
    // Before any byte: no first pair.
    EXPECT_EQ(run_record_with_failure("", "0 1\n"), "1:" + expected::NO_DATA);
    EXPECT_EQ(source.calls_after_failure, 0u);
}

}  // namespace
