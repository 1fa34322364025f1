// The order of a run, and the read loop: the first pair seeds the
// statistics; then the reader fills blocks of pairs and the statistics take
// each block whole, until the first read that brings nothing ends the
// input.
#include "driver/run.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "driver/pair_reader.h"
#include "report/report.h"
#include "stats/fourth_powers.h"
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
RunOutcome read_failed(const char* name, Output& out, int reason) {
    out.print(" Failed to read file: %s \n", name);
    return {1, reason != 0 ? reason : EIO};
}

// Standard output is gone: the one line the program writes on standard
// error.
void tell_output_lost(std::FILE* err, int reason) {
    std::fprintf(err, "quarvel: standard output: %s\n", std::strerror(reason));
}

// What the statistics of a run work on, built once for the run: the
// records, and a block of pairs with the columns derived from it. Some
// 300 KiB, which live on the heap rather than on the stack.
struct Stages {
    RunningStats stats;
    StepHistogram histogram;
    FourthPowers powers;
    PairBlock block;
    double y4[PAIR_BLOCK_SIZE];  // pow(y, 4) of the block's amplitudes
    double dy[PAIR_BLOCK_SIZE];  // the step at each pair of the block
};

}  // namespace

RunOutcome process_record(ByteSource& source, const char* name, Output& out) {
    PairReader reader(source);
    const std::unique_ptr<Stages> stages(new Stages());
    RunningStats& stats = stages->stats;
    StepHistogram& histogram = stages->histogram;
    histogram.clear_counts();

    // One amplitude variable serves every read: a read that brings only a
    // time leaves the previous amplitude (0 before the first) in place.
    double t0 = 0.0;
    double y = 0.0;
    if (reader.read_pair(t0, y) < PAIR_TIME) {
        if (reader.stopped_by_read_error()) return read_failed(name, out, reader.read_error());
        out.print("\n No data on first line ");
        return {1, 0};
    }
    stats.start(t0, y);

    // Stage 1: the reader fills a block. Stage 2: the fourth powers of its
    // amplitudes, then the running statistics, then the step histogram,
    // each over the whole block in the file's order. The last block, short
    // or empty, ends the input.
    const PairBlock& block = stages->block;
    BlockEnd why;
    do {
        why = reader.read_block(stages->block, y);
        stages->powers.compute(block.y, block.count, stages->y4);
        const uint64_t n_first = stats.n + 1;
        stats.add_block(block, stages->y4, stages->dy);
        histogram.add_block(stages->dy, block.count, n_first);
    } while (why == BLOCK_FULL);

    const SummaryStats summary = summarize(stats, histogram);
    print_report(stats, summary, out);
    if (why == BLOCK_READ_ERROR) return read_failed(name, out, reader.read_error());
    return {0, 0};
}

RunOutcome run_program(int argc, char** argv, ByteSource& source, std::FILE* out_stream,
                       std::FILE* err) {
    Output out(out_stream);
    out.print(BANNER);
    out.print(CREDIT);
    out.print("\n\n  argc = %d ", argc);
    out.print("\n argv[0] %s ", argument(argc, argv, 0));
    out.print("\n argv[1] %s ", argument(argc, argv, 1));

    // The whole name is used, however long; the system decides whether it
    // opens.
    const int name_argument = argc > 1 && argv[1] != nullptr ? 1 : 0;
    const char* name = name_argument ? argv[1] : DEFAULT_NAME;
    RunOutcome outcome{1, 0};
    const int open_error = source.open(name, name_argument);
    if (open_error != 0) {
        out.print(" Failed to open file: %s \n", name);
        outcome = {1, open_error};
    } else {
        out.print(" File: %s opened. \n", name);
        outcome = process_record(source, name, out);
        const int close_error = source.close();
        if (close_error != 0 && outcome.status == 0) outcome = {-1, close_error};
    }
    // A report that never arrived is no report, whatever the input was.
    if (!out.flush()) {
        tell_output_lost(err, out.error());
        outcome = {1, out.error()};
    }
    return outcome;
}

int close_output(std::FILE* out, std::FILE* err, int status) {
    if (std::fclose(out) == 0 || status == 1) return status;
    // Read as fclose returns.
    tell_output_lost(err, errno != 0 ? errno : EIO);
    return 1;
}
