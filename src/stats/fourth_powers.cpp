// Fourth powers a block at a time: computed, then the places near a
// rounding midpoint filled from the memo or pow.
#include "stats/fourth_powers.h"

double FourthPowers::remembered_pow(double y) {
    uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    Slot& slot = memo_[fibonacci_hash(bits) >> (64 - MEMO_BITS)];
    if (slot.y_bits != bits) slot = Slot{bits, std::pow(y, 4)};
    return slot.power;
}

double FourthPowers::of(double y) {
    bool ask_pow;
    const double power = fourth_power_computed(y, ask_pow);
    return ask_pow ? remembered_pow(y) : power;
}

void FourthPowers::compute(const double* y, std::size_t count, double* y4) {
    for (std::size_t done = 0; done < count; done += PAIR_BLOCK_SIZE) {
        const std::size_t part = count - done < PAIR_BLOCK_SIZE ? count - done : PAIR_BLOCK_SIZE;
        // Every index is written; the count moves on only past those that
        // need pow.
        std::size_t pending = 0;
        for (std::size_t i = 0; i < part; ++i) {
            bool ask_pow;
            y4[done + i] = fourth_power_computed(y[done + i], ask_pow);
            pending_[pending] = static_cast<uint32_t>(i);
            pending += ask_pow;
        }
        for (std::size_t k = 0; k < pending; ++k) {
            const std::size_t i = done + pending_[k];
            y4[i] = remembered_pow(y[i]);
        }
    }
}
