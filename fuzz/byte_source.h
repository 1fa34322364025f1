// Serves a fuzz input to the reader through a MemorySource, the way a slow
// pipe or a flaky disk would: in small chunks of a size the input chooses,
// and ending either at end of file or at a read error.
//
// The first two bytes of a fuzz input shape the source and are not data:
//   byte 0: the most data bytes one read gives, 1 to 255; 0 no limit;
//   byte 1: bit 4, the input ends with a read error rather than end of
//           file; bits 5 and 6 both, blanks fill the reader's buffer almost
//           to its end ahead of the data, so that the first read fills the
//           buffer to its last byte and the data meets its end; the other
//           bits are not used.
// Leading blanks change no result, so a reference reader reads the data
// without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/pair_reader.h"
#include "memory_source.h"

namespace byte_source {

// The shaped input: its bytes, and how they are served.
struct ShapedInput {
    std::string bytes;   // the blanks, if any, then the data
    size_t chunk = 0;    // the most bytes a read gives; 0 no limit
    bool fail_at_end = false;
    size_t blanks = 0;   // blanks ahead of the data
};

// Splits off the two shaping bytes; in and in_size are left on the data.
// False when the input is too short.
inline bool shape(const uint8_t*& in, size_t& in_size, ShapedInput& shaped) {
    if (in_size < 2) return false;
    shaped.chunk = in[0];
    shaped.fail_at_end = (in[1] & 0x10) != 0;
    shaped.blanks = (in[1] & 0x60) == 0x60 ? PairReader::BUFFER_SIZE - 1 - shaped.chunk / 2 : 0;
    in += 2;
    in_size -= 2;
    shaped.bytes.assign(shaped.blanks, ' ');
    shaped.bytes.append(reinterpret_cast<const char*>(in), in_size);
    return true;
}

// A source of the shaped input. While the blanks fill the buffer, the
// first read takes them and the first data bytes whole, so the chunk
// limits the reads only where there are no blanks.
inline MemorySource source_of(const ShapedInput& shaped) {
    MemorySource source(shaped.bytes);
    source.chunk = shaped.blanks == 0 ? shaped.chunk : 0;
    source.fail_at_end = shaped.fail_at_end;
    return source;
}

// The reader's own cap on a read.
inline size_t read_size_of(const ShapedInput& shaped) {
    return shaped.chunk != 0 && shaped.blanks == 0 ? shaped.chunk : PairReader::BUFFER_SIZE;
}

}  // namespace byte_source
