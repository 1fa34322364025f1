// The sample pair reader: the pairing of numbers, the filling of a block,
// and the buffer's refills. Each number is scanned and converted by the
// number module, inlined here.
#include "driver/pair_reader.h"

#include <cstring>

PairReader::PairReader(ByteSource& source, std::size_t read_size)
    : source_(&source),
      read_size_(read_size == 0 || read_size > BUFFER_SIZE ? BUFFER_SIZE : read_size),
      buffer_(new char[BUFFER_SIZE + 1]),
      pos_(buffer_.get()),
      end_(buffer_.get()) {
    buffer_[0] = '\0';
}

QUARVEL_ALWAYS_INLINE int PairReader::scan_next(double& v) {
    // The NUL after the last byte stops this loop; only near the end of the
    // buffered bytes does the reader refill.
    while (is_space(static_cast<unsigned char>(*pos_))) ++pos_;
    if (static_cast<std::size_t>(end_ - pos_) < WINDOW) {
        if (!skip_space()) return NUMBER_END;
        ensure_window();
    }
    // The window holds the whole number, or all that is left of the input.
    // Not const: GCC leaves a const record that the inlined scan writes
    // into in memory, where this one lives in registers.
    NumberScan s = scan_number(pos_, end_);
    pos_ = s.end;
    if (!s.has_digits) {
        // The sign and point are lost; what stopped the scan stays, unless
        // the input ended first.
        return s.end == end_ ? NUMBER_END : NUMBER_NONE;
    }
    v = number_value(s);
    return NUMBER_READ;
}

// Inlined into read_block, which calls it for every pair.
QUARVEL_ALWAYS_INLINE int PairReader::next_pair(double& t, double& y) {
    double v;
    // The end of input and a stopping character mean the same for the
    // time's number as for the pair.
    const int found = scan_next(v);
    if (found == NUMBER_END) return PAIR_END;
    if (found == NUMBER_NONE) return PAIR_NONE;
    t = v;
    if (scan_next(v) != NUMBER_READ) return PAIR_TIME;
    y = v;
    return PAIR_BOTH;
}

BlockEnd PairReader::read_block(PairBlock& block, double& y) {
    double t = 0.0;
    std::size_t count = 0;
    BlockEnd why = BLOCK_FULL;
    while (count < PAIR_BLOCK_SIZE) {
        const int result = next_pair(t, y);
        if (result < PAIR_TIME) {
            why = result == PAIR_NONE ? BLOCK_STOPPED : stopped_by_read_error() ? BLOCK_READ_ERROR : BLOCK_END;
            break;
        }
        block.t[count] = t;
        block.y[count] = y;
        ++count;
    }
    block.count = count;
    return why;
}

int PairReader::read_pair(double& t, double& y) { return next_pair(t, y); }

int PairReader::next_number(double& v) { return scan_next(v); }

void PairReader::fill() {
    char* const buffer = buffer_.get();
    const std::size_t kept = static_cast<std::size_t>(end_ - pos_);
    discarded_ += static_cast<std::uint64_t>(pos_ - buffer);
    std::memmove(buffer, pos_, kept);
    pos_ = buffer;
    end_ = buffer + kept;
    std::size_t room = BUFFER_SIZE - kept;
    if (room > read_size_) room = read_size_;
    const ReadResult got = source_->read(buffer + kept, room);
    if (got.bytes > 0) {
        end_ += got.bytes;
    } else {
        // The end of the input, or a read error: either ends the input, and
        // the error is kept for the driver to report.
        at_eof_ = true;
        if (got.bytes < 0) {
            read_failed_ = true;
            read_error_ = got.error;
        }
    }
    buffer[kept + static_cast<std::size_t>(got.bytes > 0 ? got.bytes : 0)] = '\0';
}

bool PairReader::skip_space() {
    for (;;) {
        // The NUL after the last byte stops this loop.
        while (is_space(static_cast<unsigned char>(*pos_))) ++pos_;
        if (pos_ < end_) return true;
        if (at_eof_) return false;
        fill();
    }
}

void PairReader::ensure_window() {
    while (static_cast<std::size_t>(end_ - pos_) < WINDOW && !at_eof_) fill();
}
