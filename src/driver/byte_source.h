// Where the reader's bytes come from: an input that is opened, read in
// order and closed. The program's input file implements it (platform.h);
// so do the tests' sources, which serve bytes from memory, in dribbles, or
// with a read that fails. Each source carries its own state, so any number
// of them can live side by side.
#pragma once

#include <cstddef>

// What one read gives: bytes > 0 bytes were read; 0 at the end of the
// input; -1 when the read failed, with error the system's reason for it
// (an errno value, taken where the failing call returned; 0 when the
// system gave none).
struct ReadResult {
    std::ptrdiff_t bytes;
    int error;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Opens the input named name for reading. argument is the index of the
    // name in main's argument vector, or 0 for the default name. Returns 0,
    // or the reason the open failed.
    virtual int open(const char* name, int argument) = 0;
    // Reads up to count bytes into buffer. A read that a signal
    // interrupted is tried again by the source, never reported.
    virtual ReadResult read(char* buffer, std::size_t count) = 0;
    // Closes the input: 0, or the reason the close failed.
    virtual int close() = 0;
};
