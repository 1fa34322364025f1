// Test support: the exact texts the program prints, built up from their
// parts. Where the report shows an infinity or not-a-number, the text is the
// platform's own printf of such a value, made as the program makes it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace expected {

// The platform's printf text of v in one of the report's conversions, such
// as "%9.4g" or "%11.6g".
inline std::string printed(const char* conversion, double v) {
    char text[64];
    std::snprintf(text, sizeof text, conversion, v);
    return text;
}

// 0 / 0, computed at run time as the program computes it (the average
// interval of a single sample, the kurtosis of an all-zero record), with
// the sign the report gives every not-a-number value: that of x86.
inline double zero_over_zero() {
    volatile double zero = 0.0;
    return std::copysign(zero / zero, -1.0);
}

// 1 / 0, as the sample rates of zero intervals are.
inline double one_over_zero() {
    volatile double zero = 0.0;
    return 1.0 / zero;
}

// The start-up banner, the credit text and the echo of the argument
// vector, as main prints them before it opens anything.
inline std::string greeting(const std::vector<std::string>& argv) {
    std::string text =
        "\n\n\n quarvel, ver " QUARVEL_VERSION ", October 29, 2008  \n"
        "\n by the quarvel developers <quarvel-devel@quarvel.org>\n\n";
    text += "\n\n  argc = " + std::to_string(argv.size()) + " ";
    text += "\n argv[0] " + (argv.size() > 0 ? argv[0] : "(null)") + " ";
    text += "\n argv[1] " + (argv.size() > 1 ? argv[1] : "(null)") + " ";
    return text;
}

inline std::string opened(const std::string& name) { return " File: " + name + " opened. \n"; }
inline std::string failed_to_open(const std::string& name) {
    return " Failed to open file: " + name + " \n";
}
inline const std::string NO_DATA = "\n No data on first line ";
inline std::string failed_to_read(const std::string& name) {
    return " Failed to read file: " + name + " \n";
}
// What the program says on standard error when standard output cannot be
// written, errno being the system's reason.
inline std::string output_lost(int errno_value) {
    return std::string("quarvel: standard output: ") + std::strerror(errno_value) + "\n";
}

// The five pairs (0, 0.1), (0.001, 0.2), (0.002, 0.1), (0.003, -0.3),
// (0.005, 0), one to a line.
inline const std::string WORKED_EXAMPLE =
    "0.000 0.10\n0.001 0.20\n0.002 0.10\n0.003 -0.30\n0.005 0.0\n";
inline const std::string WORKED_EXAMPLE_REPORT =
    "\n samples= 5 "
    "\n\n time span=            0 sec to        0.005 sec"
    "\n\n duration=        0.005 sec "
    "\n\n ymin=      -0.3 G at        0.003 sec"
    "\n ymax=       0.2 G at        0.001 sec"
    "\n\n  ave=      0.02 G    std dev =     0.172 G   rms=    0.1732 G"
    "\n kurtosis=      2.26"
    "\n\n ________________________________________________ \n\n"
    "\n dtmin=       0.001 sec\t between       0.001 &           0 sec\t"
    "\n dt   =     0.00125 sec\t\t"
    "\n dtmax=       0.002 sec\t between       0.005 &       0.003 sec\t\n"
    "\n"
    "\n SRmin=         500 samples/sec"
    "\n SR   =         800 samples/sec"
    "\n SRmax=        1000 samples/sec\n"
    "\n (G/bit) =         0.1 \n";

// The second half of the report of a single sample: no interval and no
// step was seen, so the starting values show, and the average interval is
// 0 / 0, and so not a number, like the average rate made from it.
inline std::string one_sample_report_tail() {
    const double dt = zero_over_zero();
    const double sr = zero_over_zero();
    return "\n\n ________________________________________________ \n\n"
           "\n dtmin=       1e+90 sec\t between           0 &           0 sec\t"
           "\n dt   = " + printed("%11.6g", dt) + " sec\t\t"
           "\n dtmax=      -1e+90 sec\t between           0 &           0 sec\t\n"
           "\n"
           "\n SRmin=      -1e-90 samples/sec"
           "\n SR   = " + printed("%11.6g", sr) + " samples/sec"
           "\n SRmax=       1e-90 samples/sec\n"
           "\n (G/bit) =       1e+90 \n";
}

// The report of n pairs (0, 0): every interval and step is zero, and so
// is the kurtosis' denominator.
inline std::string all_zero_report(unsigned long long n) {
    const std::string kurtosis = printed("%9.4g", zero_over_zero());
    const std::string rate = printed("%11.6g", one_over_zero());
    return "\n samples= " + std::to_string(n) +
           " "
           "\n\n time span=            0 sec to            0 sec"
           "\n\n duration=            0 sec "
           "\n\n ymin=         0 G at            0 sec"
           "\n ymax=         0 G at            0 sec"
           "\n\n  ave=         0 G    std dev =         0 G   rms=         0 G"
           "\n kurtosis= " + kurtosis +
           "\n\n ________________________________________________ \n\n"
           "\n dtmin=           0 sec\t between           0 &           0 sec\t"
           "\n dt   =           0 sec\t\t"
           "\n dtmax=           0 sec\t between           0 &           0 sec\t\n"
           "\n"
           "\n SRmin= " + rate + " samples/sec"
           "\n SR   = " + rate + " samples/sec"
           "\n SRmax= " + rate + " samples/sec\n"
           "\n (G/bit) =       1e+90 \n";
}

}  // namespace expected
