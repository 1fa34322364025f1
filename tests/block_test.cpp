// Pairs in blocks: the reader's blocks hold the pairs that reading them one
// by one gives, and end for the reason the reading ended; the statistics
// taken a block at a time hold the bits that taking each pair does; and a
// whole run over blocks prints what a run pair by pair prints, wherever in
// a block the input ends, stops or fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "capture_output.h"
#include "common/pair_block.h"
#include "driver/pair_reader.h"
#include "driver/run.h"
#include "memory_source.h"
#include "report/report.h"
#include "splitmix.h"
#include "stats/fourth_powers.h"
#include "stats/running_stats.h"
#include "stats/step_histogram.h"
#include "stats/summary_stats.h"

namespace {

const double INF = std::numeric_limits<double>::infinity();
constexpr size_t N = PAIR_BLOCK_SIZE;

uint64_t bits_of(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// ---- The reference: one pair at a time --------------------------------

struct Pair {
    double t, y;
};

// The pairs that read_pair gives, the first included, up to the first
// result below PAIR_TIME, and whether a failed read stopped it.
struct PairRun {
    std::vector<Pair> pairs;
    bool read_error = false;
};

PairRun pairs_one_by_one(const std::string& text, bool fail, size_t read_size) {
    MemorySource source(text);
    source.fail_at_end = fail;
    PairReader reader(source, read_size);
    PairRun run;
    double t = 0.0, y = 0.0;
    while (reader.read_pair(t, y) >= PAIR_TIME) run.pairs.push_back({t, y});
    run.read_error = reader.stopped_by_read_error();
    return run;
}

// A run of the statistics as the record's pairs come, pair by pair, with
// the report and the messages of process_record.
RunOutcome record_pair_by_pair(const std::string& text, bool fail, Output& out) {
    const PairRun run = pairs_one_by_one(text, fail, PairReader::BUFFER_SIZE);
    if (run.pairs.empty()) {
        out.print(run.read_error ? " Failed to read file: record.txt \n" : "\n No data on first line ");
        return {1, run.read_error ? EIO : 0};
    }
    auto stats = std::make_unique<RunningStats>();
    auto histogram = std::make_unique<StepHistogram>();
    histogram->clear_counts();
    stats->start(run.pairs[0].t, run.pairs[0].y);
    for (size_t i = 1; i < run.pairs.size(); ++i) {
        const double dy = stats->add(run.pairs[i].t, run.pairs[i].y);
        histogram->add(dy, stats->n);
    }
    print_report(*stats, summarize(*stats, *histogram), out);
    if (run.read_error) {
        out.print(" Failed to read file: record.txt \n");
        return {1, EIO};
    }
    return {0, 0};
}

// ---- Where a block ends ------------------------------------------------

// count pairs, each of its own time and amplitude: a step between every
// two, and steps of several sizes for the histogram.
std::string pairs_text(size_t count) {
    std::string text;
    char line[64];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%.6f %.4f\n", static_cast<double>(i) * 0.001,
                      static_cast<double>((i * 7919) % 23) * 0.125 - 1.0);
        text += line;
    }
    return text;
}

struct EdgeCase {
    std::string name;
    std::string text;
    bool read_fails;  // the source fails after the text
    BlockEnd last;    // why the last block ends
};

std::vector<EdgeCase> edge_cases() {
    std::vector<EdgeCase> cases;
    // The ending met as the reader reads pair p of the second block.
    const struct {
        const char* where;
        size_t p;
    } positions[] = {{"first", 0}, {"middle", N / 2}, {"last", N - 1}};
    for (const auto& at : positions) {
        const std::string before = pairs_text(N + at.p);
        const std::string where = std::string(" at the ") + at.where + " pair";
        cases.push_back({"input's end" + where, before, false, BLOCK_END});
        cases.push_back({"stopping character" + where, before + "end\n", false, BLOCK_STOPPED});
        cases.push_back({"read error" + where, before, true, BLOCK_READ_ERROR});
    }
    // A time without an amplitude as the last pair of a block: it takes the
    // amplitude before it, and the next block is empty.
    const std::string lone_time = pairs_text(2 * N - 1) + "9.5";
    cases.push_back({"a lone time as a block's last pair, then the end", lone_time, false, BLOCK_END});
    cases.push_back({"a lone time as a block's last pair, then a stop", lone_time + " x", false,
                     BLOCK_STOPPED});
    cases.push_back({"a lone time as a block's last pair, then a read error", lone_time, true,
                     BLOCK_READ_ERROR});
    // A time without an amplitude inside a block, the reading going on.
    cases.push_back({"a lone time with a stopped amplitude inside a block",
                     pairs_text(N / 2) + "7.5 - " + pairs_text(N), false, BLOCK_END});
    // The first read's pair only; the first block empty.
    cases.push_back({"one pair", pairs_text(1), false, BLOCK_END});
    return cases;
}

// Blocks read from the start of the input hold the pairs, in order, that
// reading them one by one gives; every block but the last is full, and the
// last says why the reading ended. In reads of the whole buffer and in
// reads of a few bytes, which split numbers across refills.
TEST(Blocks, HoldThePairsReadOneByOneAndEndForTheirReason) {
    for (const EdgeCase& c : edge_cases()) {
        for (size_t read_size : {PairReader::BUFFER_SIZE, size_t{7}}) {
            SCOPED_TRACE(c.name + ", reads of " + std::to_string(read_size));
            const PairRun want = pairs_one_by_one(c.text, c.read_fails, read_size);
            MemorySource source(c.text);
            source.fail_at_end = c.read_fails;
            PairReader reader(source, read_size);
            auto block = std::make_unique<PairBlock>();
            std::vector<Pair> got;
            double y = 0.0;
            BlockEnd why;
            while ((why = reader.read_block(*block, y)) == BLOCK_FULL) {
                ASSERT_EQ(block->count, N);
                for (size_t i = 0; i < block->count; ++i) got.push_back({block->t[i], block->y[i]});
            }
            ASSERT_LT(block->count, N);
            for (size_t i = 0; i < block->count; ++i) got.push_back({block->t[i], block->y[i]});
            EXPECT_EQ(why, c.last);
            ASSERT_EQ(got.size(), want.pairs.size());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(bits_of(got[i].t), bits_of(want.pairs[i].t)) << "pair " << i;
                ASSERT_EQ(bits_of(got[i].y), bits_of(want.pairs[i].y)) << "pair " << i;
            }
            EXPECT_EQ(source.calls_after_failure, 0u);
        }
    }
}

// A whole run over blocks prints, byte for byte, what a run pair by pair
// prints, with the same status: the report, and the read error's message
// where the reading ran into one.
TEST(Blocks, AWholeRunPrintsWhatARunPairByPairPrints) {
    for (const EdgeCase& c : edge_cases()) {
        SCOPED_TRACE(c.name);
        RunOutcome want{}, got{};
        const std::string reference = captured_output([&](std::FILE* stream) {
            Output out(stream);
            want = record_pair_by_pair(c.text, c.read_fails, out);
        });
        const std::string text = captured_output([&](std::FILE* stream) {
            MemorySource source(c.text);
            source.fail_at_end = c.read_fails;
            Output out(stream);
            got = process_record(source, "record.txt", out);
        });
        EXPECT_EQ(text, reference);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.reason, want.reason);
        EXPECT_EQ(got.status, c.last == BLOCK_READ_ERROR ? 1 : 0);
    }
}

// ---- The statistics a block at a time ----------------------------------

// Every field, bit for bit.
void expect_same_stats(const RunningStats& a, const RunningStats& b) {
    EXPECT_EQ(a.n, b.n);
    const double RunningStats::*fields[] = {
        &RunningStats::t0,          &RunningStats::t_prev,        &RunningStats::y_prev,
        &RunningStats::t_last,      &RunningStats::ymin,          &RunningStats::t_ymin,
        &RunningStats::ymax,        &RunningStats::t_ymax,        &RunningStats::sum_y,
        &RunningStats::sum_y2,      &RunningStats::sum_y4,        &RunningStats::dtmin,
        &RunningStats::dtmin_t_end, &RunningStats::dtmin_t_start, &RunningStats::dtmax,
        &RunningStats::dtmax_t_end, &RunningStats::dtmax_t_start};
    for (size_t k = 0; k < sizeof fields / sizeof *fields; ++k) {
        EXPECT_EQ(bits_of(a.*fields[k]), bits_of(b.*fields[k])) << "field " << k;
    }
}

// Times and amplitudes of the shapes that test the block path: ties of the
// extremes within and across blocks, signed zeros, infinities of both
// signs and the not-a-number intervals of equal infinite times, times that
// repeat and go back, and values near the power-of-two and midpoint edges
// of the fourth powers.
std::vector<Pair> adversarial_pairs(Splitmix& random, size_t count) {
    const double specials[] = {0.0, -0.0, INF, -INF, 1e20, -1e20, 2e20, 5e-324, 1e300, -1e-160, 0.1};
    std::vector<Pair> pairs;
    double t = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t kind = random.below(16);
        if (kind < 9) {
            t += 0.001 * static_cast<double>(random.below(3));  // repeats, and ties of intervals
        } else if (kind < 11) {
            t -= 0.002;  // going back
        } else if (kind < 13) {
            t = random.chance(50) ? INF : -INF;  // equal infinities make not-a-number intervals
        } else if (kind == 13) {
            t = static_cast<double>(random.below(5));
        } else {
            t += random.uniform();
        }
        double y;
        const uint64_t which = random.below(10);
        if (which < 5) {
            y = static_cast<double>(static_cast<int>(random.below(9)) - 4) * 0.25;  // ties
        } else if (which < 7) {
            y = specials[random.below(sizeof specials / sizeof *specials)];
        } else {
            y = std::ldexp(random.uniform() - 0.5, static_cast<int>(random.below(60)) - 30);
        }
        pairs.push_back({t, y});
    }
    return pairs;
}

// The first pair by start, then the rest pair by pair with add, or in
// blocks of sizes the random source picks with add_block: every field and
// every step the same, and the histogram fed either way the same.
TEST(Blocks, StatisticsTakeABlockAsTheyTakeItsPairs) {
    Splitmix random{27};
    auto block = std::make_unique<PairBlock>();
    auto powers = std::make_unique<FourthPowers>();
    std::vector<double> y4(N), dy(N);
    for (int round = 0; round < 300; ++round) {
        const size_t count = 1 + random.below(4 * N);
        const std::vector<Pair> pairs = adversarial_pairs(random, count);
        auto one = std::make_unique<RunningStats>();
        auto many = std::make_unique<RunningStats>();
        auto h_one = std::make_unique<StepHistogram>();
        auto h_many = std::make_unique<StepHistogram>();
        h_one->clear_counts();
        h_many->clear_counts();
        one->start(pairs[0].t, pairs[0].y);
        many->start(pairs[0].t, pairs[0].y);
        std::vector<double> steps_one, steps_many;
        for (size_t i = 1; i < count; ++i) {
            steps_one.push_back(one->add(pairs[i].t, pairs[i].y));
            h_one->add(steps_one.back(), one->n);
        }
        for (size_t i = 1; i < count;) {
            // Blocks of one pair, of a few, and full ones.
            const size_t size = random.chance(20) ? 1 + random.below(3) : 1 + random.below(N);
            block->count = size < count - i ? size : count - i;
            for (size_t k = 0; k < block->count; ++k) {
                block->t[k] = pairs[i + k].t;
                block->y[k] = pairs[i + k].y;
            }
            powers->compute(block->y, block->count, y4.data());
            const uint64_t n_first = many->n + 1;
            many->add_block(*block, y4.data(), dy.data());
            h_many->add_block(dy.data(), block->count, n_first);
            steps_many.insert(steps_many.end(), dy.begin(), dy.begin() + static_cast<long>(block->count));
            i += block->count;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_stats(*many, *one);
        ASSERT_EQ(steps_many.size(), steps_one.size());
        for (size_t i = 0; i < steps_one.size(); ++i) {
            ASSERT_EQ(bits_of(steps_many[i]), bits_of(steps_one[i])) << "step " << i;
        }
        ASSERT_EQ(h_many->step_last, h_one->step_last);
        for (uint32_t j = 0; j <= h_one->step_last; ++j) {
            ASSERT_EQ(bits_of(h_many->step_value[j]), bits_of(h_one->step_value[j])) << "entry " << j;
            ASSERT_EQ(h_many->step_count[j], h_one->step_count[j]) << "entry " << j;
        }
    }
}

// Pairs fed first pair by pair, then with the first by start and the rest
// in blocks of the sizes given: every field the same bits either way.
void expect_blocks_as_pairs(const std::vector<Pair>& pairs, const std::vector<size_t>& sizes) {
    auto one = std::make_unique<RunningStats>();
    auto many = std::make_unique<RunningStats>();
    one->start(pairs[0].t, pairs[0].y);
    many->start(pairs[0].t, pairs[0].y);
    for (size_t i = 1; i < pairs.size(); ++i) one->add(pairs[i].t, pairs[i].y);
    auto block = std::make_unique<PairBlock>();
    auto powers = std::make_unique<FourthPowers>();
    std::vector<double> y4(N), dy(N);
    size_t i = 1;
    for (size_t size : sizes) {
        block->count = size;
        for (size_t k = 0; k < size; ++k, ++i) {
            block->t[k] = pairs[i].t;
            block->y[k] = pairs[i].y;
        }
        powers->compute(block->y, block->count, y4.data());
        many->add_block(*block, y4.data(), dy.data());
    }
    ASSERT_EQ(i, pairs.size());
    expect_same_stats(*many, *one);
}

// Where a block ends decides nothing: an extreme tied across two blocks
// keeps its first time, a not-a-number interval (two equal infinite times)
// at the end of one block is replaced by the next block's first interval,
// and one at the start of a block replaces the shortest.
TEST(Blocks, ABlockBoundaryChangesNoField) {
    const struct {
        const char* what;
        std::vector<Pair> pairs;     // the first, then the blocks' pairs
        std::vector<size_t> sizes;   // of the blocks
    } cases[] = {
        {"the smallest amplitude tied across blocks", {{0, 1}, {1, 0}, {2, 3}, {3, 0}, {4, 2}}, {2, 2}},
        {"the largest amplitude tied across blocks", {{0, 1}, {1, 5}, {2, 3}, {3, 5}, {4, 2}}, {2, 2}},
        {"signed zeros across blocks", {{0, 1}, {1, -0.0}, {2, 0.0}, {3, 0.0}, {4, -0.0}}, {2, 2}},
        {"the shortest and longest intervals tied across blocks",
         {{0, 1}, {1, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}}, {2, 3}},
        {"a not-a-number interval ending a block", {{0, 1}, {INF, 1}, {INF, 1}, {5, 1}, {6, 1}}, {2, 2}},
        {"a not-a-number interval starting a block", {{0, 1}, {INF, 1}, {INF, 1}, {5, 1}, {6, 1}}, {1, 3}},
        {"a not-a-number interval alone in its block", {{0, 1}, {INF, 1}, {INF, 1}, {5, 1}, {6, 1}}, {1, 1, 2}},
        {"negative infinite times", {{0, 1}, {-INF, 2}, {-INF, 3}, {-INF, 4}, {1, 5}}, {2, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_blocks_as_pairs(c.pairs, c.sizes);
    }
}

// An empty block changes nothing.
TEST(Blocks, AnEmptyBlockChangesNothing) {
    RunningStats stats, before;
    stats.start(1.0, 2.0);
    before = stats;
    auto block = std::make_unique<PairBlock>();
    double y4[1], dy[1];
    stats.add_block(*block, y4, dy);
    expect_same_stats(stats, before);
}

// A block's fourth powers have pow's bits, those computed and those that
// pow gives, however they fall in the block: a block of many amplitudes
// near a midpoint, and more amplitudes than one block holds.
TEST(Blocks, FourthPowersOfABlockAreThoseOfPow) {
    Splitmix random{4};
    auto powers = std::make_unique<FourthPowers>();
    std::vector<double> y(3 * N + 5), y4(y.size());
    for (int round = 0; round < 200; ++round) {
        for (double& v : y) {
            const uint64_t kind = random.below(4);
            v = kind == 0   ? static_cast<double>(static_cast<int>(random.below(65536)) - 32768) * (10.0 / 65536)
                : kind == 1 ? std::ldexp(random.uniform() - 0.5, static_cast<int>(random.below(600)) - 300)
                : kind == 2 ? static_cast<double>(random.below(1000)) * 0.001
                            : std::ldexp(1.0 + static_cast<double>(random.below(8)) * 0x1p-52,
                                         static_cast<int>(random.below(40)) - 20);
        }
        const size_t count = random.below(y.size() + 1);
        powers->compute(y.data(), count, y4.data());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(bits_of(y4[i]), bits_of(std::pow(y[i], 4))) << y[i];
            ASSERT_EQ(bits_of(powers->of(y[i])), bits_of(std::pow(y[i], 4))) << y[i];
        }
    }
}

}  // namespace
