// A block of pairs, the record that passes from the reader to the
// statistics: the times and the amplitudes of up to PAIR_BLOCK_SIZE
// consecutive pairs, in the file's order, each in an array of its own so
// that a stage can run one loop over a column.
#pragma once

#include <cstddef>

// Pairs in a full block. Large enough that the calls between the stages
// are rare next to the work on each pair; small enough that a block, with
// the columns the statistics derive from it, stays in the first-level
// cache (bench/README.md, "Block size").
constexpr std::size_t PAIR_BLOCK_SIZE = 512;

struct PairBlock {
    std::size_t count = 0;  // pairs held, at most PAIR_BLOCK_SIZE
    double t[PAIR_BLOCK_SIZE];
    double y[PAIR_BLOCK_SIZE];
};
