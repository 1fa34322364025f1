// The step histogram's once-per-run operations, and the upkeep of its
// buckets, which happens once for each new entry.
#include "stats/step_histogram.h"

void StepHistogram::add_block(const double* dy, std::size_t count, uint64_t n_first) {
    std::size_t i = 0;
    // Only the step at the second sample opens the table; the rest are
    // counted as any later step is.
    for (; i < count && n_first + i <= 2; ++i) add(dy[i], n_first + i);
    for (; i < count; ++i) count_step(dy[i]);
}

void StepHistogram::clear_counts() {
    for (int64_t& count : step_count) count = 0;
}

double StepHistogram::most_frequent() const {
    int64_t best = 0;
    double result = NO_STEP;
    for (uint32_t j = 0; j <= step_last; ++j) {
        if (step_count[j] > best) {
            best = step_count[j];
            result = step_value[j];
        }
    }
    return result;
}

int32_t StepHistogram::search_in_order(double dy) const {
    for (uint32_t j = 0; j <= step_last; ++j) {
        if (step_matches(dy, step_value[j])) return static_cast<int32_t>(j);
    }
    return -1;
}

void StepHistogram::file_entry(uint32_t j) {
    double value = step_value[j];
    // Only steps below STEP_BUCKETED_LIMIT are looked up in the buckets, and
    // no entry at or above it can match them (see the assertion on its
    // spacing in step_histogram.h); the test also keeps infinite entries
    // from the conversion below. An entry is a counted step, above the
    // tolerance, so its bucket number is its value's floor and fits in 64
    // bits.
    if (!(value < STEP_BUCKETED_LIMIT)) return;
    int64_t own = static_cast<int64_t>(value * STEP_BUCKET_SCALE);
    for (int64_t bucket = own - 1; bucket <= own + 1; ++bucket) {
        uint32_t i = step_bucket_slot(bucket);
        while (buckets[i].count != 0 && buckets[i].bucket != bucket) {
            i = (i + 1) & (STEP_BUCKET_SLOTS - 1);
        }
        StepBucket& slot = buckets[i];
        slot.bucket = bucket;
        uint32_t bit = step_bucket_bit(bucket);
        bucket_bits[bit / 64] |= uint64_t{1} << (bit % 64);
        // The slot holds the entries of three buckets, at most two each
        // (see the assertions on STEP_BUCKET_ENTRIES), so this one fits.
        slot.entry[slot.count++] = static_cast<uint16_t>(j);
    }
}
