// The benchmark's yardstick: the plain reader of a record that a C++
// programmer would write first, taking the sums quarvel takes (count,
// amplitude extremes with their times, the sums of y, y^2 and y^4, the
// shortest and longest interval with their times) but no step table.
// quarvel / plain on a record is what quarvel's report costs over that.
// It is a baseline to measure against, not a rival to tune: keep it plain.
//
//   plain FILE
//
// read(2) into a 1 MiB buffer and std::from_chars for every number, taken
// two at a time as (time, amplitude). Only a number that white space follows
// is surely whole, so the text after the buffer's last white space is moved
// to the front and read on with the next block. Reading stops at the first
// text that is no number. A time with no amplitude after it counts with the
// amplitude before it, as in quarvel. The results go to standard output, so
// that none of the work can be left out by the compiler.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

struct Sums {
    uint64_t n = 0;
    double t_prev = 0.0;
    double ymin = 0.0, t_ymin = 0.0;
    double ymax = 0.0, t_ymax = 0.0;
    double sum_y = 0.0, sum_y2 = 0.0, sum_y4 = 0.0;
    double dtmin = 1e90, t_dtmin = 0.0;
    double dtmax = -1e90, t_dtmax = 0.0;
};

void add(Sums& s, double t, double y) {
    if (s.n == 0) {
        s.ymin = s.ymax = y;
        s.t_ymin = s.t_ymax = t;
    } else {
        const double dt = t - s.t_prev;
        if (dt < s.dtmin) {
            s.dtmin = dt;
            s.t_dtmin = t;
        }
        if (dt > s.dtmax) {
            s.dtmax = dt;
            s.t_dtmax = t;
        }
        if (y < s.ymin) {
            s.ymin = y;
            s.t_ymin = t;
        }
        if (y > s.ymax) {
            s.ymax = y;
            s.t_ymax = t;
        }
    }
    const double y2 = y * y;
    s.sum_y += y;
    s.sum_y2 += y2;
    s.sum_y4 += y2 * y2;
    s.t_prev = t;
    ++s.n;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr size_t BUFFER_SIZE = 1 << 20;
char buffer[BUFFER_SIZE];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::puts("usage: plain FILE");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::printf("plain: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }

    Sums s;
    double t = 0.0, y = 0.0;
    bool have_time = false;  // t holds a time whose amplitude is still to come
    bool stopped = false;
    size_t held = 0;  // bytes at the front of the buffer left from the last block
    for (;;) {
        const ssize_t got = read(fd, buffer + held, BUFFER_SIZE - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::printf("plain: cannot read %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
        const bool at_end = got == 0;
        const char* p = buffer;
        const char* const end = buffer + held + got;
        const char* limit = end;
        if (!at_end) {
            while (limit > p && !is_space(limit[-1])) --limit;
        }
        for (;;) {
            while (p < limit && is_space(*p)) ++p;
            if (p == limit) break;
            double v;
            const std::from_chars_result r = std::from_chars(p, limit, v);
            if (r.ec != std::errc()) {
                stopped = true;
                break;
            }
            p = r.ptr;
            if (have_time) {
                y = v;
                add(s, t, y);
            } else {
                t = v;
            }
            have_time = !have_time;
        }
        if (stopped || at_end) break;
        held = static_cast<size_t>(end - p);
        if (held == BUFFER_SIZE) break;  // a word as long as the buffer: no record
        std::memmove(buffer, p, held);
    }
    if (have_time) add(s, t, y);
    close(fd);

    const double n = static_cast<double>(s.n);
    std::printf("samples %llu\nymin %.6g at %.6g\nymax %.6g at %.6g\n"
                "sum y %.17g\nsum y^2 %.17g\nsum y^4 %.17g\n"
                "dtmin %.6g at %.6g\ndtmax %.6g at %.6g\nave %.4g rms %.4g\n",
                static_cast<unsigned long long>(s.n), s.ymin, s.t_ymin, s.ymax, s.t_ymax, s.sum_y,
                s.sum_y2, s.sum_y4, s.dtmin, s.t_dtmin, s.dtmax, s.t_dtmax, s.sum_y / n,
                std::sqrt(s.sum_y2 / n));
    return 0;
}
