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

void print_report(const RunningStats& r, const SummaryStats& s, Output& out) {
    out.print("\n samples= %" PRIu64 " ", r.n);
    out.print("\n\n time span= %12.6g sec to %12.6g sec", shown(r.t0), shown(r.t_last));
    out.print("\n\n duration= %12.6g sec ", shown(s.duration));
    out.print("\n\n ymin= %9.4g G at %12.6g sec", shown(r.ymin), shown(r.t_ymin));
    out.print("\n ymax= %9.4g G at %12.6g sec", shown(r.ymax), shown(r.t_ymax));
    out.print("\n\n  ave= %9.4g G    std dev = %9.4g G   rms= %9.4g G", shown(s.ave),
                 shown(s.sd), shown(s.rms));
    out.print("\n kurtosis= %9.4g", shown(s.kurtosis));
    out.print("\n\n ________________________________________________ \n\n");
    out.print("\n dtmin= %11.6g sec\t between %11.6g & %11.6g sec\t", shown(r.dtmin),
                 shown(r.dtmin_t_end), shown(r.dtmin_t_start));
    out.print("\n dt   = %11.6g sec\t\t", shown(s.dt));
    out.print("\n dtmax= %11.6g sec\t between %11.6g & %11.6g sec\t\n", shown(r.dtmax),
                 shown(r.dtmax_t_end), shown(r.dtmax_t_start));
    out.print("\n");
    out.print("\n SRmin= %11.6g samples/sec", shown(s.sr_min));
    out.print("\n SR   = %11.6g samples/sec", shown(s.sr));
    out.print("\n SRmax= %11.6g samples/sec\n", shown(s.sr_max));
    out.print("\n (G/bit) = %11.6g \n", shown(s.gbit));
}
