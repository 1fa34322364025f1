// Fuzz target: the reader against the plain reference reader. On every
// input both must give the same result, call for call, and the same bits in
// both variables, up to the first result below 1, as the program reads;
// then the same input read in blocks must hold the same pairs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "byte_source.h"
#include "driver/pair_reader.h"
#include "reference_reader.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Pair {
    double t, y;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_source::ShapedInput shaped;
    if (!byte_source::shape(data, size, shaped)) return 0;
    MemorySource source = byte_source::source_of(shaped);
    PairReader reader(source, byte_source::read_size_of(shaped));
    ReferenceReader ref(data, size);

    std::vector<Pair> pairs;
    double t = 0.0, y = 0.0, ref_t = 0.0, ref_y = 0.0;
    for (int call = 1;; ++call) {
        int got = reader.read_pair(t, y);
        int want = ref.read_pair(ref_t, ref_y);
        if (got != want || !same_bits(t, ref_t) || !same_bits(y, ref_y)) {
            std::fprintf(stderr,
                         "call %d: reader %d (%.17g, %.17g), reference %d (%.17g, %.17g)"
                         " near byte %zu\n",
                         call, got, t, y, want, ref_t, ref_y, ref.pos);
            std::abort();
        }
        if (got < PAIR_TIME) break;
        pairs.push_back({t, y});
    }

    MemorySource again = byte_source::source_of(shaped);
    PairReader blocks(again, byte_source::read_size_of(shaped));
    auto block = std::make_unique<PairBlock>();
    size_t taken = 0;
    double amplitude = 0.0;
    BlockEnd why;
    do {
        why = blocks.read_block(*block, amplitude);
        for (size_t i = 0; i < block->count; ++i, ++taken) {
            if (taken >= pairs.size() || !same_bits(block->t[i], pairs[taken].t) ||
                !same_bits(block->y[i], pairs[taken].y)) {
                std::fprintf(stderr, "block pair %zu differs from the pair read alone\n", taken);
                std::abort();
            }
        }
    } while (why == BLOCK_FULL);
    if (taken != pairs.size()) {
        std::fprintf(stderr, "blocks held %zu pairs, read alone %zu\n", taken, pairs.size());
        std::abort();
    }
    return 0;
}
