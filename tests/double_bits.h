// Test support: a double's bits and back, for comparisons down to the last
// bit (which == cannot make: it takes -0.0 for 0.0 and no NaN for itself).
#pragma once

#include <cstdint>
#include <cstring>

inline uint64_t bits_of(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline double from_bits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
