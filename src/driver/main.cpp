// quarvel: prints the statistics report of one time history, read from the
// file named as the only argument, or from "a.in". The report and every
// message go to standard output; only a standard output that cannot be
// written is told on standard error. The exit status is 0 after a report,
// 1 when the file cannot be opened or read, holds no first pair, or the
// output cannot be written, and -1 when the file cannot be closed.
#include <cstdio>

#include "driver/platform.h"
#include "driver/run.h"

int main(int argc, char** argv) {
    InputFile input;
    // Standard output is flushed and checked by run_program, then closed
    // and checked here, so that exit has nothing of it left to write.
    const RunOutcome outcome = run_program(argc, argv, input, stdout, stderr);
    return close_output(stdout, stderr, outcome.status);
}
