// The sample pair reader: turns the bytes of a ByteSource into (time,
// amplitude) pairs, one at a time or a block at a time. It owns its read
// buffer and its place in the input; the caller opens and closes the
// source. The numbers themselves are the number module's (number/number.h):
// their grammar and their values.
//
// Numbers are separated by white space, the six C-locale blanks and nothing
// else. A number ends at the first character that does not fit, which stays
// in the input for the next scan; a sign or point that no digit follows is
// consumed and lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/pair_block.h"
#include "driver/byte_source.h"
#include "number/number.h"

// What read_pair reports.
enum PairResult : int {
    PAIR_END = -1,  // the input ended before a digit of the time was found
    PAIR_NONE = 0,  // a character stopped the time's scan before any digit
    PAIR_TIME = 1,  // the time was read; no amplitude followed it
    PAIR_BOTH = 2,  // time and amplitude were read
};

// What next_number reports.
enum NumberResult : int {
    NUMBER_END = -1,  // the input ended before a digit was found
    NUMBER_NONE = 0,  // a character stopped the scan before any digit
    NUMBER_READ = 1,  // a number was read
};

// Why read_block ended its block.
enum BlockEnd : int {
    BLOCK_FULL,        // PAIR_BLOCK_SIZE pairs: the reading goes on
    BLOCK_END,         // the input ended
    BLOCK_STOPPED,     // a character stopped the time's scan
    BLOCK_READ_ERROR,  // a read failed before the input's end was seen
};

class PairReader {
public:
    // The most one read asks for: large enough that reads are rare next to
    // the parsing work, small enough to stay in the second-level cache.
    static constexpr std::size_t BUFFER_SIZE = 128 * 1024;
    // A number's whole text, sign included, is made contiguous in the
    // buffer before it is scanned, so the scanner works on plain pointers.
    static constexpr std::size_t WINDOW = 1 + NUMBER_TEXT_LIMIT;

    // A reader of source from its first byte, asking for at most read_size
    // bytes a read (1 to BUFFER_SIZE). The source outlives the reader.
    explicit PairReader(ByteSource& source, std::size_t read_size = BUFFER_SIZE);
    // Moved, the buffer goes along with the place in it. A reader moved
    // from is only destroyed or assigned to.
    PairReader(PairReader&&) noexcept = default;
    PairReader& operator=(PairReader&&) noexcept = default;

    // Reads the next number into t and, if that succeeds, the one after it
    // into y. Returns a PairResult; a variable that gets no number keeps its
    // value.
    int read_pair(double& t, double& y);

    // Reads pairs into block until it is full or a read returns less than
    // PAIR_TIME, as read_pair would read them one by one with y the one
    // amplitude variable: a pair whose amplitude is missing takes y's
    // value, and y keeps the last amplitude read. Says why the block ended.
    BlockEnd read_block(PairBlock& block, double& y);

    // One number into v. Returns a NumberResult; v keeps its value unless
    // a number was read.
    int next_number(double& v);

    // After the read that stopped the reading: true when it stopped because
    // a read failed, so that the record was not read to its end. A read
    // ahead that failed beyond a character that stopped the reading does
    // not count: what follows that character is never read anyway.
    bool stopped_by_read_error() const { return read_failed_ && pos_ == end_; }
    // The failed read's reason, 0 while no read has failed.
    int read_error() const { return read_error_; }
    // Bytes consumed from the input so far.
    std::uint64_t consumed() const { return discarded_ + static_cast<std::uint64_t>(pos_ - buffer_.get()); }

private:
    // One pair, as read_pair.
    int next_pair(double& t, double& y);
    // One number into v, as next_number.
    int scan_next(double& v);
    // Skips white space; false when the input ends first.
    bool skip_space();
    // Makes at least WINDOW bytes readable at pos_, or all that remain.
    void ensure_window();
    // Moves the unread bytes to the front and reads more behind them.
    void fill();

    ByteSource* source_;
    std::size_t read_size_;
    // BUFFER_SIZE bytes, and a NUL after the last byte read, which is no
    // white space, so skipping white space needs no comparison against end_.
    std::unique_ptr<char[]> buffer_;
    const char* pos_;   // next unread byte
    const char* end_;   // one past the last byte read
    std::uint64_t discarded_ = 0;  // bytes consumed and moved out of the buffer
    bool at_eof_ = false;       // the source ended, or a read failed: no more bytes
    bool read_failed_ = false;  // a read failed
    int read_error_ = 0;        // its reason
};

inline bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
