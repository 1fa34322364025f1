// Micro-benchmarks: the reader on record text held in memory, and the step
// table on the steps of a quantised and of a noisy signal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/pair_reader.h"
#include "memory_source.h"
#include "splitmix.h"
#include "stats/step_histogram.h"

namespace {

constexpr int LINES = 100000;

// Lines of a record: times at 20 kHz and converter codes of `codes` steps
// over 10 G, printed with `format`.
std::string record_text(const char* format, double codes, double noise) {
    Splitmix random{3};
    std::string text;
    char line[64];
    for (int i = 0; i < LINES; ++i) {
        double t = i / 20000.0;
        double g = 3 * std::sin(2 * 3.14159265358979 * 7 * t) + noise * (random.uniform() - 0.5);
        double y = std::floor((g + 5) / 10 * codes + 0.5) * (10 / codes) - 5;
        text.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, format, t, y)));
    }
    return text;
}

// The reader alone: every pair of the text in blocks, as the program reads
// them, the amplitudes summed.
void read_all(benchmark::State& state, const std::string& text) {
    auto block = std::make_unique<PairBlock>();
    for (auto _ : state) {
        MemorySource source(text);
        PairReader reader(source);
        double y = 0, sum = 0;
        BlockEnd why;
        do {
            why = reader.read_block(*block, y);
            for (size_t i = 0; i < block->count; ++i) sum += block->y[i];
        } while (why == BLOCK_FULL);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ReadFixedDecimals(benchmark::State& state) {
    static const std::string text = record_text("%.6f %.6f\n", 4096, 0.01);
    read_all(state, text);
}
BENCHMARK(BM_ReadFixedDecimals);

void BM_ReadExponentForm(benchmark::State& state) {
    static const std::string text = record_text("%.7e\t%.7e\n", 65536, 0.4);
    read_all(state, text);
}
BENCHMARK(BM_ReadExponentForm);

// The steps between consecutive codes of a signal.
std::vector<double> steps(double codes, double noise) {
    Splitmix random{4};
    std::vector<double> out;
    double previous = 0;
    for (int i = 0; i < LINES; ++i) {
        double g = 3 * std::sin(2 * 3.14159265358979 * 7 * i / 20000.0) +
                   noise * (random.uniform() - 0.5);
        double y = std::floor((g + 5) / 10 * codes + 0.5) * (10 / codes) - 5;
        out.push_back(std::fabs(y - previous));
        previous = y;
    }
    return out;
}

void count_steps(benchmark::State& state, const std::vector<double>& dys) {
    auto table = std::make_unique<StepHistogram>();
    for (auto _ : state) {
        *table = StepHistogram{};
        table->clear_counts();
        table->add_block(dys.data(), dys.size(), 2);
        benchmark::DoNotOptimize(table->most_frequent());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dys.size()));
}

// A few distinct steps, nearly every one matching an entry.
void BM_StepsQuantised(benchmark::State& state) {
    static const std::vector<double> dys = steps(4096, 0.01);
    count_steps(state, dys);
}
BENCHMARK(BM_StepsQuantised);

// A full table, most steps searched and dropped.
void BM_StepsNoisy(benchmark::State& state) {
    static const std::vector<double> dys = steps(65536, 0.4);
    count_steps(state, dys);
}
BENCHMARK(BM_StepsNoisy);

}  // namespace

BENCHMARK_MAIN();
