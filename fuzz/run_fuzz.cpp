// Fuzz target: a whole run, from bytes to report text, through the blocks
// of pairs. Whatever the bytes, the output must be, byte for byte, that of
// the plain reference reader's pairs taken one by one by the statistics,
// with each fourth power from pow: the no-data message and status 1 when
// the reference finds no first pair, otherwise the report; where the input
// ends with a read error that the reading runs into, the read error's
// message follows, or stands in place of the no-data message, and the
// status is 1.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "byte_source.h"
#include "capture_output.h"
#include "driver/pair_reader.h"
#include "driver/run.h"
#include "reference_reader.h"
#include "report/report.h"
#include "stats/running_stats.h"
#include "stats/step_histogram.h"
#include "stats/summary_stats.h"

namespace {

[[noreturn]] void fail(const std::string& got, const std::string& want, int status, int want_status) {
    std::fprintf(stderr, "status %d, expected %d; the output was:\n%s\nexpected:\n%s\n", status,
                 want_status, got.c_str(), want.c_str());
    std::abort();
}

// What the run must print, and its status, from the reference's pairs.
int reference_run(ReferenceReader& ref, bool fail_at_end, std::string& text) {
    const std::string read_failed = " Failed to read file: record.txt \n";
    double t = 0.0, y = 0.0;
    if (ref.read_pair(t, y) < PAIR_TIME) {
        // A read error counts where the reading ran into it: where the
        // reference reader ends at the end of the data, not at a character
        // that stops it.
        const bool failed = fail_at_end && ref.pos == ref.size;
        text = failed ? read_failed : "\n No data on first line ";
        return 1;
    }
    auto stats = std::make_unique<RunningStats>();
    auto histogram = std::make_unique<StepHistogram>();
    histogram->clear_counts();
    stats->start(t, y);
    while (ref.read_pair(t, y) >= PAIR_TIME) histogram->add(stats->add(t, y), stats->n);
    text = captured_output([&](std::FILE* stream) {
        Output out(stream);
        print_report(*stats, summarize(*stats, *histogram), out);
    });
    if (fail_at_end && ref.pos == ref.size) {
        text += read_failed;
        return 1;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_source::ShapedInput shaped;
    if (!byte_source::shape(data, size, shaped)) return 0;
    MemorySource source = byte_source::source_of(shaped);

    RunOutcome outcome{};
    const std::string got = captured_output([&](std::FILE* stream) {
        Output out(stream);
        outcome = process_record(source, "record.txt", out);
    });

    ReferenceReader ref(data, size);
    std::string want;
    const int want_status = reference_run(ref, shaped.fail_at_end, want);
    if (outcome.status != want_status || got != want) fail(got, want, outcome.status, want_status);
    return 0;
}
