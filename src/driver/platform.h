// What the program needs of the operating system beyond standard C++, in one
// place: opening the input file, reading it and closing it. One source file
// for each system implements it; the build picks the one that fits.
#pragma once

#include <cstddef>

// A read of up to count bytes from an open input: the bytes read, 0 at the
// end of the input, or -1 with errno set (EINTR when a signal interrupted
// it, which is worth trying again).
using ReadFunction = std::ptrdiff_t (*)(int fd, void* buf, std::size_t count);

// Opens an existing file for reading only, in binary mode: never creates or
// truncates it, takes no share lock, and is not inherited by child
// processes. A directory is no record, so it fails to open too. name is
// argument number argument of main's argument vector, or the default name
// when argument is 0; a system whose narrow arguments may have lost
// characters of the name opens the argument as the command line gave it.
// Returns a descriptor, or -1.
int open_input(const char* name, int argument);

// The system's read.
std::ptrdiff_t read_input(int fd, void* buf, std::size_t count);

// 0 when the file closes normally.
int close_input(int fd);
