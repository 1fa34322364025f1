// The report's text. Every blank, tab and newline of these formats is part
// of the output that users diff from run to run.
#include "report/report.h"

#include <cinttypes>
#include <cmath>

namespace {

// A not-a-number value with its sign bit set, as x86 makes every one it
// gives the report (0 / 0, the square root of a negative number, infinity
// less infinity) and passes each on. ARM and s390x make them without the
// sign, and C libraries that print the sign would then write "nan" where
// x86 machines write "-nan": reports of one record would differ between
// machines. The sign carries no meaning, so every one is given the sign x86
// gives it. Any other value passes unchanged.
double shown(double v) { return std::isnan(v) ? std::copysign(v, -1.0) : v; }

}  // namespace

void print_report(const RunningStats& r, const SummaryStats& s, std::FILE* out) {
    std::fprintf(out, "\n samples= %" PRIu64 " ", r.n);
    std::fprintf(out, "\n\n time span= %12.6g sec to %12.6g sec", shown(r.t0), shown(r.t_last));
    std::fprintf(out, "\n\n duration= %12.6g sec ", shown(s.duration));
    std::fprintf(out, "\n\n ymin= %9.4g G at %12.6g sec", shown(r.ymin), shown(r.t_ymin));
    std::fprintf(out, "\n ymax= %9.4g G at %12.6g sec", shown(r.ymax), shown(r.t_ymax));
    std::fprintf(out, "\n\n  ave= %9.4g G    std dev = %9.4g G   rms= %9.4g G", shown(s.ave),
                 shown(s.sd), shown(s.rms));
    std::fprintf(out, "\n kurtosis= %9.4g", shown(s.kurtosis));
    std::fprintf(out, "\n\n ________________________________________________ \n\n");
    std::fprintf(out, "\n dtmin= %11.6g sec\t between %11.6g & %11.6g sec\t", shown(r.dtmin),
                 shown(r.dtmin_t_end), shown(r.dtmin_t_start));
    std::fprintf(out, "\n dt   = %11.6g sec\t\t", shown(s.dt));
    std::fprintf(out, "\n dtmax= %11.6g sec\t between %11.6g & %11.6g sec\t\n", shown(r.dtmax),
                 shown(r.dtmax_t_end), shown(r.dtmax_t_start));
    std::fprintf(out, "\n");
    std::fprintf(out, "\n SRmin= %11.6g samples/sec", shown(s.sr_min));
    std::fprintf(out, "\n SR   = %11.6g samples/sec", shown(s.sr));
    std::fprintf(out, "\n SRmax= %11.6g samples/sec\n", shown(s.sr_max));
    std::fprintf(out, "\n (G/bit) = %11.6g \n", shown(s.gbit));
}
