// One run of the program, from the greeting to the exit status, and the
// read loop inside it. Kept apart from main so that tests and fuzzers can
// drive a run from any byte source, with any output stream, and with an
// input file that fails to close.
#pragma once

#include <cstdio>

#include "driver/pair_reader.h"

// How the input file is closed: 0 when it closes normally. The system's
// close_input, or a failing one in tests.
using CloseFunction = int (*)(int fd);

// Reads every pair from reader, then prints the report on out. When the
// input yields no first pair, prints the no-data message instead and
// returns 1. When a read fails, the reading ends there: after the report of
// the pairs read before it, or in place of the no-data message, it prints
// that the file named name failed to read, and returns 1. Otherwise
// returns 0.
int process_record(PairReader& reader, const char* name, std::FILE* out);

// The whole run of main: the greeting, the choice and opening of the input,
// process_record, the close. reader gets the opened file's descriptor; its
// read function, if set, is kept. out is standard output, err standard
// error. Returns the exit status: 0 after a report; 1 when the file cannot
// be opened or read or holds no first pair, or when out could not be
// written, which is then told on err; -1 when the file fails to close after
// a report.
int run_program(int argc, char** argv, PairReader& reader, std::FILE* out, std::FILE* err,
                CloseFunction close_file);

// Flushes out and tells whether all that was written to it arrived: true
// when it did; otherwise says so on err, with the system's reason.
bool output_delivered(std::FILE* out, std::FILE* err);

// Closes out, standard output, after a run that ended with status, and
// returns the status to exit with. Some file systems, network ones among
// them, report a failed write only when the file is closed: a close that
// fails is told on err, as a failed write is, and the status becomes 1. A
// status of 1 stays as it is, with nothing more said, so that an output
// whose writes failed already is not told of twice.
int close_output(std::FILE* out, std::FILE* err, int status);
