// What the program needs of the operating system beyond standard C++, in one
// place: its input file, opened, read and closed. One source file for each
// system implements it; the build picks the one that fits.
#pragma once

#include <cstddef>

#include "driver/byte_source.h"

// The input file, by its descriptor. open takes an existing file for
// reading only, in binary mode: it never creates or truncates it, takes no
// share lock, and the descriptor is not inherited by child processes. A
// directory is no record, so it fails to open too. A system whose narrow
// arguments may have lost characters of the name opens the argument as the
// command line gave it.
class InputFile final : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Closes a file still open; its result is not wanted then.
    ~InputFile() override;

    int open(const char* name, int argument) override;
    ReadResult read(char* buffer, std::size_t count) override;
    int close() override;

private:
    int fd_ = -1;
};
