// Test support: a byte source that serves bytes held in memory, the way a
// pipe or a flaky disk would serve them: in chunks of at most a chosen
// size, and ending at end of file or at a read error. Shared by the tests,
// the fuzz targets and the micro-benchmarks.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "driver/byte_source.h"

class MemorySource final : public ByteSource {
public:
    std::string_view data;           // the bytes served; the caller keeps them alive
    size_t chunk = 0;                // the most bytes one call gives; 0 no limit
    bool fail_at_end = false;        // after the data, a read fails with read_error...
    int read_error = EIO;            // ...this reason (0: the source gives none)...
    std::string_view after_failure;  // ...and the reads after it would serve this
    int open_error = 0;              // what open returns
    int close_error = 0;             // what close returns

    MemorySource() = default;
    explicit MemorySource(std::string_view bytes) : data(bytes) {}

    // What the source was asked.
    unsigned opens = 0;
    unsigned closes = 0;
    unsigned calls = 0;
    unsigned calls_after_failure = 0;

    int open(const char*, int) override {
        ++opens;
        offset_ = 0;
        failed_ = false;
        return open_error;
    }

    ReadResult read(char* buffer, size_t count) override {
        ++calls;
        if (failed_) ++calls_after_failure;
        if (fail_at_end && !failed_ && offset_ == data.size()) {
            failed_ = true;
            offset_ = 0;
            return {-1, read_error};
        }
        const std::string_view from = failed_ ? after_failure : data;
        size_t n = count < from.size() - offset_ ? count : from.size() - offset_;
        if (chunk != 0 && n > chunk) n = chunk;
        std::memcpy(buffer, from.data() + offset_, n);
        offset_ += n;
        return {static_cast<std::ptrdiff_t>(n), 0};
    }

    int close() override {
        ++closes;
        return close_error;
    }

    // Bytes of data served so far.
    size_t offset() const { return failed_ ? data.size() : offset_; }

private:
    size_t offset_ = 0;  // into data, then into after_failure
    bool failed_ = false;
};
