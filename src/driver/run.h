// One run of the program, from the greeting to the exit status, and the
// read loop inside it. Kept apart from main so that tests and fuzzers can
// drive a run from any byte source and with any output stream.
#pragma once

#include <cstdio>

#include "driver/byte_source.h"
#include "report/output.h"

// How a run ended: the exit status, and the reason of the failure that
// decided it, an errno value taken where the failing call returned: the
// output's when it could not be written, else the read's, the close's or
// the open's; 0 after a run that did not fail.
struct RunOutcome {
    int status;
    int reason;
};

// Reads every pair from source, already open and named name, then prints
// the report on out. When the input yields no first pair, prints the
// no-data message instead and returns 1. When a read fails, the reading
// ends there: after the report of the pairs read before it, or in place of
// the no-data message, it prints that the file named name failed to read,
// and returns 1 with the read's reason. Otherwise returns 0.
RunOutcome process_record(ByteSource& source, const char* name, Output& out);

// The whole run of main: the greeting, the choice and opening of the
// input from source, process_record, the close. out is standard output,
// err standard error. The status is 0 after a report; 1 when the file
// cannot be opened or read or holds no first pair, or when out could not be
// written, which is then told on err with the write's reason; -1 when the
// file fails to close after a report.
RunOutcome run_program(int argc, char** argv, ByteSource& source, std::FILE* out, std::FILE* err);

// Closes out, standard output, after a run that ended with status, and
// returns the status to exit with. Some file systems, network ones among
// them, report a failed write only when the file is closed: a close that
// fails is told on err, as a failed write is, and the status becomes 1. A
// status of 1 stays as it is, with nothing more said, so that an output
// whose writes failed already is not told of twice.
int close_output(std::FILE* out, std::FILE* err, int status);
