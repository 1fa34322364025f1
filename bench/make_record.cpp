// Writes one of the benchmark's records, the same bytes on every run:
//   make_record SHAPE COUNT FILE
// Each shape is a way of writing numbers that users' records come in, and
// each stresses a different part of quarvel's work, so that a change that
// speeds one up cannot slow another down unseen:
//   r1        "%.6f %.6f" lines, a 12-bit quantised signal sampled at
//             20 kHz: few distinct steps and amplitudes, the common case;
//   r2        "%.7e\t%.7e" lines, a 16-bit signal with broad noise: the
//             step table fills at once and most steps are searched and then
//             dropped;
//   numpy     "%.18e %.18e", numpy.savetxt's default: nineteen significant
//             digits, far past the 2^53 that a double holds exactly, so
//             nearly every number needs the full conversion;
//   shortest  the shortest text that reads back as the same double, as
//             Python's repr, JSON and pandas' to_csv write it (with a blank
//             for to_csv's comma): times of up to eleven significant
//             digits, amplitudes of sixteen or seventeen (95% of them),
//             either side of 2^53, so a mix of numbers that one exact
//             multiplication or division converts and numbers that need
//             the full conversion; a time below 1e-4 or a tiny amplitude
//             in exponent form ("7.8125e-05");
//   g17       "%.17g %.17g", as C and MATLAB programs write to keep every
//             bit: seventeen digits nearly throughout, past 2^53, and
//             exponent form below 1e-4;
//   noise     "%.6f %.6f" Gaussian noise of 1 G: short decimals, but some
//             3.7 million distinct amplitudes in ten million samples, so
//             the fourth-power table, which keeps 65 536, almost never
//             holds the amplitude (about one sample in fifty finds it) and
//             nearly every sample calls pow;
//   g6        "%g %g", six significant digits: the shortest lines of
//             decimals, with exponent form for small amplitudes; times past
//             10 s lose their last digits, so that neighbours share a time
//             and many intervals are zero, as such files have;
//   codes     "index code" lines of integers, as loggers write raw data:
//             a 16-bit converter's codes 0 to 65535, no point and no
//             fraction, the shortest numbers of all;
//   padded    "%14.6f%14.6f", the noise record in fixed-width columns, as
//             MATLAB's fprintf and Fortran-style loggers write them: runs
//             of blanks before every number and no other separator;
//   decimal   "%.20f %.24f", as exact-decimal exports (a NUMERIC column of
//             fixed scale, Python's Decimal of a float) and arbitrary-
//             precision tools write: 20 to 25 significant digits, the
//             amplitudes' digits past the seventeenth the exact binary
//             expansion, not zeros, so that every number takes the path
//             for more than nineteen digits;
// and the records that the reports of other builds are compared on
// (make test-i686), each of its own shape:
//   uniform   "%.6f %.6f", uniform amplitudes at irregular intervals;
//   gauss     "%.7e\t%.7e", Gaussian amplitudes;
//   q12, q16  "%.6f %.6f" and "%.8f %.8f", 12-bit and 16-bit quantised
//             signals that hold their codes and clip at the rails, so that
//             amplitudes repeat; the second half of each period of 2000
//             samples is the first half negated, so that over whole periods
//             the amplitudes' sum is zero and the average shows nothing but
//             the rounding of the running sum;
//   rest      "%.6f %.6f", a recorder at rest: every amplitude 0.1, whose
//             deviation and kurtosis are nothing but the rounding of the
//             sums and of the summary's steps, so they change with any
//             change of the arithmetic, such as x87's wider intermediates;
//   wide      "%.17g %.17g" with CR LF line ends: amplitudes of both signs
//             over sixty decades, some subnormal, whose powers stay finite;
//   huge      the same with some amplitudes up to 1e308, whose squares and
//             fourth powers overflow.
// Every shape has its own fixed seed; the benchmark's shapes other than r1
// and r2 are a vibration of a few G (see vibration()) at a fixed sampling
// rate. The file is written under a temporary name and renamed when
// complete, so an interrupted run leaves no half record behind to be taken
// as cached.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "splitmix.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double SPAN = 10.0;  // the converter spans -5 G to +5 G

// Code of a converter with the given number of codes, clamped to its range.
double quantise(double g, double codes) {
    double code = std::floor((g + SPAN / 2) / SPAN * codes + 0.5);
    if (code < 0) code = 0;
    if (code > codes - 1) code = codes - 1;
    return code * (SPAN / codes) - SPAN / 2;
}

bool write_r1(std::FILE* out, uint64_t count) {
    Splitmix random{1};
    const double rate = 20000.0;
    double drift = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // A slow vibration with a little wander: consecutive codes move by
        // zero, one or two bits, one bit most often.
        drift += (random.uniform() - 0.5) * 0.002;
        double g = 3.0 * std::sin(2 * PI * 7.0 * t) + drift + 0.001 * random.normal();
        if (std::fprintf(out, "%.6f %.6f\n", t, quantise(g, 4096)) < 0) return false;
    }
    return true;
}

bool write_r2(std::FILE* out, uint64_t count) {
    Splitmix random{2};
    const double rate = 25600.0;
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // Noise of about 400 bits: the steps run over some thousands of
        // distinct bit multiples, far more than the table keeps.
        double g = 2.0 * std::sin(2 * PI * 31.0 * t) + 0.06 * random.normal();
        if (std::fprintf(out, "%.7e\t%.7e\n", t, quantise(g, 65536)) < 0) return false;
    }
    return true;
}

bool write_uniform(std::FILE* out, uint64_t count) {
    Splitmix random{3};
    double t = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        t += 0.00001 + 0.00099 * random.uniform();  // 10 us to 1 ms apart
        double y = 200.0 * random.uniform() - 100.0;
        if (std::fprintf(out, "%.6f %.6f\n", t, y) < 0) return false;
    }
    return true;
}

bool write_gauss(std::FILE* out, uint64_t count) {
    Splitmix random{4};
    const double rate = 51200.0;
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double y = 0.25 + 1.5 * random.normal();
        if (std::fprintf(out, "%.7e\t%.7e\n", t, y) < 0) return false;
    }
    return true;
}

// A converter symmetric about zero: a value and its negative take opposite
// codes, clamped to the codes below the rails.
double quantise_symmetric(double g, double codes) {
    const double step = SPAN / codes;
    const double top = codes / 2 - 1;
    double code = std::round(g / step);
    if (code < -top) code = -top;
    if (code > top) code = top;
    return code * step;
}

bool write_quantised(std::FILE* out, uint64_t count, int bits, const char* format) {
    Splitmix random{static_cast<uint64_t>(bits)};
    const double codes = std::ldexp(1.0, bits);
    const double rate = 20000.0;
    const uint64_t period = 2000;
    std::vector<double> first_half(period / 2);
    double held = 0.0;
    uint64_t hold = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const uint64_t k = i % period;
        double y;
        if (k < period / 2) {
            // A sine that overshoots the rails, with a little noise; now and
            // then the converter holds a code for up to 200 samples.
            if (hold > 0) {
                --hold;
            } else {
                double phase = static_cast<double>(k) / static_cast<double>(period);
                double g = 5.5 * std::sin(2 * PI * phase) + 0.0005 * random.normal();
                held = quantise_symmetric(g, codes);
                if (random.chance(2)) hold = random.below(200);
            }
            first_half[k] = held;
            y = held;
        } else {
            y = -first_half[k - period / 2];
        }
        if (std::fprintf(out, format, t, y) < 0) return false;
    }
    return true;
}

bool write_rest(std::FILE* out, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / 20000.0;
        if (std::fprintf(out, "%.6f %.6f\n", t, 0.1) < 0) return false;
    }
    return true;
}

// Amplitudes of both signs over many decades; max_decade bounds the
// largest. Times move on by steps of 1 ns to 100 s from -100000 s.
bool write_wide(std::FILE* out, uint64_t count, uint64_t seed, double max_decade) {
    Splitmix random{seed};
    double t = -100000.0;
    for (uint64_t i = 0; i < count; ++i) {
        t += std::pow(10.0, -9.0 + 11.0 * random.uniform());
        double magnitude;
        uint64_t kind = random.below(100);
        if (kind < 2) {
            // Subnormal: a 52-bit integer times the smallest one.
            magnitude = static_cast<double>(random.next() >> 12) * 0x1p-1074;
        } else if (kind < 4) {
            magnitude = std::pow(10.0, max_decade - 10.0 * random.uniform());
        } else {
            magnitude = std::pow(10.0, -30.0 + 60.0 * random.uniform());
        }
        double y = random.chance(50) ? -magnitude : magnitude;
        if (std::fprintf(out, "%.17g %.17g\r\n", t, y) < 0) return false;
    }
    return true;
}

// An acceleration of a few G as a mounted sensor sees it: two tones, 12 Hz
// and 47.5 Hz, and broad noise. Continuous values, with no converter's
// steps; the shapes that quantise do so themselves.
double vibration(Splitmix& random, double t) {
    return 2.0 * std::sin(2 * PI * 12.0 * t) + 0.8 * std::sin(2 * PI * 47.5 * t + 0.3) +
           0.05 * random.normal();
}

// A shape that prints the vibration at rate samples per second with one
// printf format for both numbers.
bool write_printf(std::FILE* out, uint64_t count, uint64_t seed, double rate, const char* format) {
    Splitmix random{seed};
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        if (std::fprintf(out, format, t, vibration(random, t)) < 0) return false;
    }
    return true;
}

// Python's repr of a double: the shortest digits that read back as the same
// double, in exponent form when the decimal exponent is below -4 or 16 or
// more ("1e-05", "1.5e+16"), otherwise in fixed form with at least one
// fraction digit ("0.0001", "100000.0", "1.0"). std::to_chars left to
// choose the form itself takes whichever is shorter ("0.0001" would be
// "1e-04" and "100000.0" "1e+05"), so the form is chosen here and only the
// digits are left to it. Returns the end of the text at p, which has room
// for 32 characters.
char* write_repr(char* p, double x) {
    char* const limit = p + 32;
    char* end = std::to_chars(p, limit, x, std::chars_format::scientific).ptr;
    const char* e = std::find(p, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -4 || exponent >= 16) return end;
    end = std::to_chars(p, limit, x, std::chars_format::fixed).ptr;
    if (std::find(p, end, '.') == end) {
        std::memcpy(end, ".0", 2);
        end += 2;
    }
    return end;
}

bool write_shortest(std::FILE* out, uint64_t count) {
    Splitmix random{22};
    const double rate = 12800.0;
    char line[80];
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        char* p = write_repr(line, t);
        *p++ = ' ';
        p = write_repr(p, vibration(random, t));
        *p++ = '\n';
        const size_t length = static_cast<size_t>(p - line);
        if (std::fwrite(line, 1, length, out) != length) return false;
    }
    return true;
}

// Gaussian noise of 1 G about zero at 20 kHz, printed with format.
bool write_noise(std::FILE* out, uint64_t count, uint64_t seed, const char* format) {
    Splitmix random{seed};
    const double rate = 20000.0;
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        if (std::fprintf(out, format, t, random.normal()) < 0) return false;
    }
    return true;
}

bool write_codes(std::FILE* out, uint64_t count) {
    Splitmix random{26};
    const double rate = 10000.0;
    const double codes = 65536.0;
    for (uint64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        // The converter spans SPAN, -5 G to +5 G, 6500 codes a G: the
        // vibration's noise moves the code by a few hundred a sample.
        double g = vibration(random, t);
        double code = std::floor((g + SPAN / 2) / SPAN * codes + 0.5);
        code = std::min(std::max(code, 0.0), codes - 1);
        if (std::fprintf(out, "%llu %u\n", static_cast<unsigned long long>(i),
                         static_cast<unsigned>(code)) < 0) {
            return false;
        }
    }
    return true;
}

const char USAGE[] =
    "usage: make_record SHAPE COUNT FILE\n"
    "SHAPE: r1 r2 numpy shortest g17 noise g6 codes padded decimal uniform gauss q12 q16 rest wide\n"
    "       huge\n";
const char* const MODES[] = {"r1",    "r2",      "numpy", "shortest", "g17", "noise",
                             "g6",    "codes",   "padded", "decimal", "uniform", "gauss", "q12",
                             "q16",   "rest",    "wide",  "huge"};

bool known_mode(const std::string& mode) {
    for (const char* name : MODES) {
        if (mode == name) return true;
    }
    return false;
}

bool write_record(const std::string& mode, std::FILE* out, uint64_t count) {
    if (mode == "r1") return write_r1(out, count);
    if (mode == "r2") return write_r2(out, count);
    if (mode == "numpy") return write_printf(out, count, 21, 10000.0, "%.18e %.18e\n");
    if (mode == "shortest") return write_shortest(out, count);
    if (mode == "g17") return write_printf(out, count, 23, 25600.0, "%.17g %.17g\n");
    if (mode == "noise") return write_noise(out, count, 24, "%.6f %.6f\n");
    if (mode == "g6") return write_printf(out, count, 25, 20000.0, "%g %g\n");
    if (mode == "codes") return write_codes(out, count);
    if (mode == "padded") return write_noise(out, count, 28, "%14.6f%14.6f\n");
    if (mode == "decimal") return write_printf(out, count, 27, 10000.0, "%.20f %.24f\n");
    if (mode == "uniform") return write_uniform(out, count);
    if (mode == "gauss") return write_gauss(out, count);
    if (mode == "q12") return write_quantised(out, count, 12, "%.6f %.6f\n");
    if (mode == "q16") return write_quantised(out, count, 16, "%.8f %.8f\n");
    if (mode == "rest") return write_rest(out, count);
    if (mode == "wide") return write_wide(out, count, 5, 70.0);
    if (mode == "huge") return write_wide(out, count, 6, 308.25);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !known_mode(argv[1])) {
        std::fputs(USAGE, stdout);
        return 2;
    }
    uint64_t count = std::strtoull(argv[2], nullptr, 10);
    std::string temporary = std::string(argv[3]) + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) {
        std::printf("make_record: cannot write %s\n", temporary.c_str());
        return 1;
    }
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    bool ok = write_record(argv[1], out, count);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), argv[3]) != 0) {
        std::printf("make_record: writing %s failed\n", argv[3]);
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
