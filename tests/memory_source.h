// Test support: a reader's input served from memory through its read
// function, the way a pipe or a flaky disk would serve it: in chunks of at
// most a chosen size, with every Nth call interrupted, and ending at end of
// file or at a read error. Shared by the tests, the fuzz targets and the
// micro-benchmarks.
#pragma once


#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "driver/pair_reader.h"

struct MemorySource {
    std::string_view data;          // the bytes served; the caller keeps them alive
    size_t chunk = 0;               // the most bytes one call gives; 0 no limit
    unsigned interrupt_every = 0;   // every Nth call fails with EINTR; 0 and 1 never
    bool fail_at_end = false;       // after the data, a call fails with EIO...
    std::string_view after_failure; // ...and the calls after it would serve this

    size_t offset = 0;  // into data, then into after_failure
    unsigned calls = 0;
    bool failed = false;
    unsigned calls_after_failure = 0;

    std::ptrdiff_t read(void* buf, size_t count) {
        ++calls;
        if (failed) ++calls_after_failure;
        if (interrupt_every > 1 && calls % interrupt_every == 0) {
            errno = EINTR;
            return -1;
        }
        if (fail_at_end && !failed && offset == data.size()) {
            failed = true;
            offset = 0;
            errno = EIO;
            return -1;
        }
        std::string_view from = failed ? after_failure : data;
        size_t n = count < from.size() - offset ? count : from.size() - offset;
        if (chunk != 0 && n > chunk) n = chunk;
        std::memcpy(buf, from.data() + offset, n);
        offset += n;
        return static_cast<std::ptrdiff_t>(n);
    }
};

namespace memory_source_detail {
inline MemorySource* active = nullptr;
inline std::ptrdiff_t read_active(int, void* buf, size_t count) { return active->read(buf, count); }
}  // namespace memory_source_detail

// Makes reader take its bytes from source. The read function has no room
// for a pointer of its own, so one source at a time is served.
inline void read_from(PairReader& reader, MemorySource& source) {
    memory_source_detail::active = &source;
    reader.read_fn = memory_source_detail::read_active;
}
