// The order of a run, and the read loop: the first pair seeds the
// statistics, every further pair that brings at least one value updates
// them, and the first read that brings nothing ends the input.
#include "driver/run.h"

#include <cerrno>
#include <cstring>

#include "driver/platform.h"
#include "report/report.h"
#include "stats/running_stats.h"
#include "stats/step_histogram.h"
#include "stats/summary_stats.h"

namespace {

const char BANNER[] = "\n\n\n quarvel, ver " QUARVEL_VERSION ", October 29, 2008  \n";
const char CREDIT[] = "\n by the quarvel developers <quarvel-devel@quarvel.org>\n\n";
const char DEFAULT_NAME[] = "a.in";

// Element i of the argument vector, or "(null)" where there is none: the
// text is written here so that no null pointer reaches printf.
const char* argument(int argc, char** argv, int i) {
    return i < argc && argv[i] != nullptr ? argv[i] : "(null)";
}

// A read error ends the input like its end, but the report then covers only
// part of the file, and a report of part of a record must not pass for the
// whole: the user is told, and the status fails.
int read_failed(const char* name, std::FILE* out) {
    std::fprintf(out, " Failed to read file: %s \n", name);
    return 1;
}

}  // namespace

int process_record(PairReader& reader, const char* name, std::FILE* out) {
    RunningStats stats;
    StepHistogram histogram;
    histogram.clear_counts();

    // One amplitude variable serves every read: a read that brings only a
    // time leaves the previous amplitude (0 before the first) in place.
    double t0 = 0.0;
    double y = 0.0;
    if (reader.read_pair(t0, y) < PAIR_TIME) {
        if (reader.stopped_by_read_error()) return read_failed(name, out);
        std::fputs("\n No data on first line ", out);
        return 1;
    }
    stats.start(t0, y);

    // The loop reads one pair ahead: the next pair's text is scanned while
    // the current pair's powers and step are worked out, which R1 and R2
    // above all are faster for (bench/README.md). The pairs are taken in
    // the same order and with the same values as without it; a read that
    // stops the loop changes neither variable.
    double t = 0.0;
    int next = reader.read_pair(t, y);
    while (next >= PAIR_TIME) {
        const double t_taken = t;
        const double y_taken = y;
        next = reader.read_pair(t, y);
        double dy = stats.add(t_taken, y_taken);
        histogram.add(dy, stats.n);
    }

    SummaryStats summary = summarize(stats, histogram);
    print_report(stats, summary, out);
    if (reader.stopped_by_read_error()) return read_failed(name, out);
    return 0;
}

int run_program(int argc, char** argv, PairReader& reader, std::FILE* out, std::FILE* err,
                CloseFunction close_file) {
    std::fputs(BANNER, out);
    std::fputs(CREDIT, out);
    std::fprintf(out, "\n\n  argc = %d ", argc);
    std::fprintf(out, "\n argv[0] %s ", argument(argc, argv, 0));
    std::fprintf(out, "\n argv[1] %s ", argument(argc, argv, 1));

    // The whole name is used, however long; the system decides whether it
    // opens.
    const int name_argument = argc > 1 && argv[1] != nullptr ? 1 : 0;
    const char* name = name_argument ? argv[1] : DEFAULT_NAME;
    int status = 1;
    int fd = open_input(name, name_argument);
    if (fd < 0) {
        std::fprintf(out, " Failed to open file: %s \n", name);
    } else {
        std::fprintf(out, " File: %s opened. \n", name);
        reader.fd = fd;
        status = process_record(reader, name, out);
        // A write that failed left its reason in errno, which a failing
        // close of the input must not replace before it is told.
        const int write_reason = std::ferror(out) ? errno : 0;
        if (close_file(fd) != 0 && status == 0) status = -1;
        if (write_reason != 0) errno = write_reason;
    }
    // A report that never arrived is no report, whatever the input was.
    if (!output_delivered(out, err)) status = 1;
    return status;
}

namespace {

// Standard output is gone: the one line the program writes on standard
// error. A reason that was lost is told as an I/O error.
void tell_output_lost(std::FILE* err, int reason) {
    std::fprintf(err, "quarvel: standard output: %s\n", std::strerror(reason != 0 ? reason : EIO));
}

}  // namespace

bool output_delivered(std::FILE* out, std::FILE* err) {
    // A write that failed before this flush left the stream's error flag
    // and its reason in errno.
    const int earlier = std::ferror(out) ? errno : 0;
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    if (flushed && !std::ferror(out)) return true;
    tell_output_lost(err, flushed ? earlier : errno);
    return false;
}

int close_output(std::FILE* out, std::FILE* err, int status) {
    errno = 0;
    if (std::fclose(out) == 0 || status == 1) return status;
    tell_output_lost(err, errno);
    return 1;
}
