// Serves a fuzz input to PairReader through its read function, the way a
// slow pipe or a flaky disk would: in small chunks of a size the input
// chooses, with interrupted calls, and ending either at end of file or at a
// read error. The serving is the tests' MemorySource; the input shapes it.
//
// The first two bytes of a fuzz input shape the source and are not data:
//   byte 0: the most data bytes one read call gives, 1 to 255; 0 no limit;
//   byte 1: bits 0-3, every Nth read call is interrupted (EINTR), 0 and 1
//           never (a read that is always interrupted is no file);
//           bit 4, the input ends with a read error rather than end of file;
//           bits 5 and 6 both, blanks fill the reader's buffer almost to
//           its end ahead of the data, so that the first read fills the
//           buffer to its last byte and the data meets its end.
// Leading blanks change no result, so a reference reader reads the data
// without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "driver/pair_reader.h"
#include "memory_source.h"

namespace byte_source {

inline MemorySource source;
inline size_t blanks_left;  // blanks still to be served ahead of the data

// The blanks go out with the first call, topped up with the first data
// bytes of the source, so that the call fills the reader's buffer.
inline std::ptrdiff_t serve(int, void* buf, size_t count) {
    if (blanks_left == 0) return source.read(buf, count);
    size_t blanks = blanks_left < count ? blanks_left : count;
    std::memset(buf, ' ', blanks);
    blanks_left -= blanks;
    std::ptrdiff_t data = 0;
    // The end of the data, and a read error there, come with the next call.
    if (blanks < count && source.offset < source.data.size()) {
        data = source.read(static_cast<char*>(buf) + blanks, count - blanks);
    }
    return static_cast<std::ptrdiff_t>(blanks) + (data > 0 ? data : 0);
}

// Splits off the two shaping bytes, points the source at the rest and
// makes a fresh reader, on the heap, to read from it. Null when the input
// is too short.
inline std::unique_ptr<PairReader> start(const uint8_t*& in, size_t& in_size) {
    if (in_size < 2) return nullptr;
    source = MemorySource{};
    source.chunk = in[0];
    source.interrupt_every = in[1] & 0x0f;
    source.fail_at_end = (in[1] & 0x10) != 0;
    blanks_left = (in[1] & 0x60) == 0x60 ? PairReader::BUFFER_SIZE - 1 - source.chunk / 2 : 0;
    in += 2;
    in_size -= 2;
    source.data = std::string_view(reinterpret_cast<const char*>(in), in_size);
    auto reader = std::make_unique<PairReader>();
    reader->read_fn = serve;
    // The reader's own cap on a read, too; but not while the blanks fill
    // the buffer in one call.
    if (source.chunk != 0 && blanks_left == 0) reader->read_size = source.chunk;
    return reader;
}

}  // namespace byte_source
