// Fuzz target: a whole run, from bytes to report text. Whatever the bytes,
// the run ends with the no-data message and status 1 exactly when the
// reference reader finds no first pair, and otherwise with a report whose
// sample count and time span agree with the reference reader; where the
// input ends with a read error that the reading runs into, the read error's
// message follows, or stands in place of the no-data message, and the
// status is 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "byte_source.h"
#include "capture_output.h"
#include "driver/pair_reader.h"
#include "driver/run.h"
#include "reference_reader.h"

namespace {

std::string format(const char* fmt, unsigned long long n, double a, double b) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, n, a, b);
    return text;
}

[[noreturn]] void fail(const char* what, const std::string& report) {
    std::fprintf(stderr, "%s; the report was:\n%s\n", what, report.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reader = byte_source::start(data, size);
    if (!reader) return 0;

    int status = -1;
    std::string report = captured_output(
        [&](std::FILE* out) { status = process_record(*reader, "record.txt", out); });

    // A read error counts where the reading ran into it: where the reference
    // reader ends at the end of the data, not at a character that stops it.
    ReferenceReader ref(data, size);
    const std::string read_failed = " Failed to read file: record.txt \n";
    double t0 = 0.0, y = 0.0;
    if (ref.read_pair(t0, y) < PAIR_TIME) {
        const bool failed = byte_source::source.fail_at_end && ref.pos == size;
        if (status != 1 || report != (failed ? read_failed : "\n No data on first line ")) {
            fail("no first pair", report);
        }
        return 0;
    }
    unsigned long long n = 1;
    double t_last = t0;
    while (ref.read_pair(t_last, y) >= PAIR_TIME) ++n;
    if (byte_source::source.fail_at_end && ref.pos == size) {
        const size_t tail = read_failed.size();
        if (status != 1 || report.size() < tail ||
            report.compare(report.size() - tail, tail, read_failed) != 0) {
            fail("expected the read error's message after the report", report);
        }
        report.resize(report.size() - read_failed.size());
        status = 0;
    }

    std::string head = format("\n samples= %llu \n\n time span= %12.6g sec to %12.6g sec", n,
                              t0, t_last);
    const std::string tail = " \n";
    if (status != 0 || report.compare(0, head.size(), head) != 0 ||
        report.size() < head.size() + tail.size() ||
        report.compare(report.size() - tail.size(), tail.size(), tail) != 0) {
        fail(("expected a report beginning " + head).c_str(), report);
    }
    return 0;
}
