// The running statistics taken a block at a time. Each accumulator runs as
// a loop of its own over the block: the extremes and the intervals in
// loops without a dependence from one pair to the next, which the
// compiler can vectorise, the sums in the file's order.
#include "stats/running_stats.h"

namespace {

// The first index whose value equals v; there is one.
std::size_t first_equal(const double* values, std::size_t count, double v) {
    std::size_t i = 0;
    while (i + 1 < count && !(values[i] == v)) ++i;
    return i;
}

// The least and the greatest of lo, hi and the values x(i) for i from
// first to count - 1, as < and > pick them, so that a not-a-number is never
// picked; unordered is set when a value is not a number. Four lanes, each a
// chain of its own, so that no comparison waits for the one before it and
// the compiler can take the lanes as vectors.
template <typename Value>
void extremes(Value x, std::size_t first, std::size_t count, double& lo, double& hi, bool& unordered) {
    constexpr int LANES = 4;
    double l[LANES], h[LANES];
    bool u[LANES];
    for (int k = 0; k < LANES; ++k) {
        l[k] = lo;
        h[k] = hi;
        u[k] = false;
    }
    std::size_t i = first;
    for (; i + LANES <= count; i += LANES) {
        for (int k = 0; k < LANES; ++k) {
            const double v = x(i + k);
            l[k] = v < l[k] ? v : l[k];
            h[k] = v > h[k] ? v : h[k];
            u[k] = u[k] | (v != v);
        }
    }
    for (; i < count; ++i) {
        const double v = x(i);
        l[0] = v < l[0] ? v : l[0];
        h[0] = v > h[0] ? v : h[0];
        u[0] = u[0] | (v != v);
    }
    for (int k = 1; k < LANES; ++k) {
        l[0] = l[k] < l[0] ? l[k] : l[0];
        h[0] = h[k] > h[0] ? h[k] : h[0];
        u[0] = u[0] | u[k];
    }
    lo = l[0];
    hi = h[0];
    unordered = unordered | u[0];
}

}  // namespace

// Where an extreme changes within the block, it ends as the first value of
// the block that equals the block's extreme: every value before that one
// is larger (smaller), and no later value is strictly smaller (larger), so
// one by one the same value and time would be taken. The block's extreme
// is found with the same comparison as add's, which picks no
// not-a-number; which of several equal values it returns does not matter,
// since the value taken is read back from the first of them.
void RunningStats::add_block(const PairBlock& block, const double* y4, double* dy) {
    const std::size_t count = block.count;
    if (count == 0) return;
    const double* const t = block.t;
    const double* const y = block.y;
    n += count;

    double lo = ymin;
    double hi = ymax;
    bool ignored = false;  // a not-a-number amplitude is never an extreme
    extremes([y](std::size_t i) { return y[i]; }, 0, count, lo, hi, ignored);
    if (lo < ymin) {
        const std::size_t i = first_equal(y, count, lo);
        ymin = y[i];
        t_ymin = t[i];
    }
    if (hi > ymax) {
        const std::size_t i = first_equal(y, count, hi);
        ymax = y[i];
        t_ymax = t[i];
    }

    // In the file's order, one sum after another, as add forms them.
    double s1 = sum_y;
    double s2 = sum_y2;
    double s4 = sum_y4;
    for (std::size_t i = 0; i < count; ++i) {
        s1 = s1 + y[i];
        s2 = square(y[i]) + s2;
        s4 = y4[i] + s4;
    }
    sum_y = s1;
    sum_y2 = s2;
    sum_y4 = s4;

    dy[0] = std::fabs(y[0] - y_prev);
    for (std::size_t i = 1; i < count; ++i) dy[i] = std::fabs(y[i] - y[i - 1]);

    // The intervals: the first from the pair before the block. A
    // not-a-number interval replaces the shortest, and anything replaces a
    // not-a-number shortest, which no minimum shows: then the block's
    // shortest is taken pair by pair, as add takes it.
    const double before = t_prev;
    // The time of the sample that starts interval i.
    const auto start_of = [t, before](std::size_t i) { return i == 0 ? before : t[i - 1]; };
    // The first index whose interval equals v; there is one.
    const auto first_interval = [t, count, start_of](double v) {
        std::size_t i = 0;
        while (i + 1 < count && !(t[i] - start_of(i) == v)) ++i;
        return i;
    };
    const double first = t[0] - before;
    double shortest = first < dtmin ? first : dtmin;
    double longest = first > dtmax ? first : dtmax;
    bool unordered = first != first;
    extremes([t](std::size_t i) { return t[i] - t[i - 1]; }, 1, count, shortest, longest, unordered);
    if (longest > dtmax) {
        const std::size_t i = first_interval(longest);
        dtmax = t[i] - start_of(i);
        dtmax_t_end = t[i];
        dtmax_t_start = start_of(i);
    }
    if (unordered || dtmin != dtmin) {
        for (std::size_t i = 0; i < count; ++i) {
            const double interval = t[i] - start_of(i);
            if (!(interval >= dtmin)) {
                dtmin = interval;
                dtmin_t_end = t[i];
                dtmin_t_start = start_of(i);
            }
        }
    } else if (shortest < dtmin) {
        const std::size_t i = first_interval(shortest);
        dtmin = t[i] - start_of(i);
        dtmin_t_end = t[i];
        dtmin_t_start = start_of(i);
    }

    t_prev = t[count - 1];
    y_prev = y[count - 1];
    t_last = t[count - 1];
}
