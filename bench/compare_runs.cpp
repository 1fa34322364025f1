// Times whole runs of programs on the benchmark records, every run pinned to
// one CPU, and prints medians of per-round figures with their min-max.
//
//   compare_runs tools CPU ROUNDS QUARVEL PLAIN AWK AWK_SCRIPT SMALL RECORD...
//       quarvel against the yardstick PLAIN (bench/plain.cpp), a one-pass
//       awk script and `wc -l` on each RECORD, one row of the table for
//       each; then quarvel's peak resident memory on SMALL (a thousand
//       samples) and on the long records;
//   compare_runs ab CPU ROUNDS NEW OLD RECORD...
//       two builds of quarvel against each other: new / old on each record.
//
// The two CPUs of the machines we measure on differ in speed by more than
// half, and an unpinned run lands on either, so this process pins itself to
// CPU before it starts any child; the children inherit it. Within a round
// every command runs once, in an order that turns by one each round, so
// that a drift of the machine's speed falls on all of them alike; a ratio is
// taken within each round, and the median of those ratios is reported.
// Every command's output goes to /dev/null.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pin_cpu.h"

namespace {

struct Run {
    double seconds;
    long peak_kib;
};

[[noreturn]] void fail(const std::string& what) {
    std::printf("compare_runs: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// Pins this process, and so its children, to cpu; says so, or that this
// system cannot, when the figures will be less steady.
void pin_to(int cpu) {
    const int error = pin_to_cpu(cpu);
    if (error == ENOSYS) {
        std::printf("not pinned: this system cannot pin a process to one CPU\n");
    } else if (error != 0) {
        fail("cannot pin to CPU " + std::to_string(cpu) + ": " + std::strerror(error));
    } else {
        std::printf("pinned to CPU %d; ", cpu);
    }
}

double now() {
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) fail("clock_gettime failed");
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs args with standard output on /dev/null; the wall time from fork to
// the end of the child, and the child's peak resident set.
Run run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    double start = now();
    pid_t child = fork();
    if (child < 0) fail("fork failed");
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status;
    rusage usage;
    pid_t waited;
    do {
        waited = wait4(child, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) fail("wait4 failed");
    double seconds = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 126) fail("could not run " + args[0]);
    return Run{seconds, usage.ru_maxrss * RU_MAXRSS_BYTES / 1024};
}

// The median of a set of per-round figures, with its smallest and largest.
struct Spread {
    double median, min, max;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return Spread{median, values.front(), values.back()};
}

std::string show(const Spread& s, const char* format) {
    char text[96];
    std::snprintf(text, sizeof text, format, s.median);
    std::string out = text;
    std::snprintf(text, sizeof text, format, s.min);
    out += std::string(" (") + text;
    std::snprintf(text, sizeof text, format, s.max);
    out += std::string("-") + text + ")";
    return out;
}

long count_lines(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) fail("cannot open " + path);
    static char buffer[1 << 16];
    long lines = 0;
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        lines += std::count(buffer, buffer + got, '\n');
    }
    std::fclose(in);
    return lines;
}

// Runs each command once a round for rounds rounds, the order turning by
// one each round, after one untimed run of each that warms the page cache
// and the binaries. seconds[i][k] is command i's time in round k.
struct Timings {
    std::vector<std::vector<double>> seconds;
    long peak_kib = 0;  // the largest of the first command's runs
};

Timings alternate(const std::vector<std::vector<std::string>>& commands, int rounds) {
    Timings t;
    t.seconds.assign(commands.size(), {});
    for (const auto& command : commands) run(command);
    for (int k = 0; k < rounds; ++k) {
        for (size_t j = 0; j < commands.size(); ++j) {
            size_t i = (j + static_cast<size_t>(k)) % commands.size();
            Run r = run(commands[i]);
            t.seconds[i].push_back(r.seconds);
            if (i == 0) t.peak_kib = std::max(t.peak_kib, r.peak_kib);
        }
    }
    return t;
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> out;
    for (size_t k = 0; k < a.size(); ++k) out.push_back(a[k] / b[k]);
    return out;
}

long long file_bytes(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) fail("cannot stat " + path);
    return static_cast<long long>(st.st_size);
}

// A record's name in the table: its file name without the directory and
// the ".txt" ("r1-v1").
std::string record_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string txt = ".txt";
    if (name.size() > txt.size() && name.compare(name.size() - txt.size(), txt.size(), txt) == 0) {
        name.resize(name.size() - txt.size());
    }
    return name;
}

int name_width(const std::vector<std::string>& records) {
    size_t width = 6;  // "record"
    for (const std::string& r : records) width = std::max(width, record_name(r).size());
    return static_cast<int>(width);
}

// One row a record, printed as soon as the record is done: quarvel's median
// time, quarvel / plain (what the report costs over a plain reader's sums),
// mawk / quarvel and quarvel / `wc -l`, each the median of the per-round
// ratios, and quarvel's throughput, the file's size over its median time.
int compare_tools(int rounds, int argc, char** argv) {
    const std::string quarvel = argv[0], plain = argv[1], awk = argv[2], script = argv[3],
                      small = argv[4];
    const std::vector<std::string> records(argv + 5, argv + argc);
    const int w = name_width(records);

    std::printf("%-*s %9s %7s  %-22s %-18s %-18s %-18s %6s\n", w, "record", "samples", "MB",
                "quarvel s", "quarvel / plain", "mawk / quarvel", "quarvel / wc -l", "MB/s");
    long large_kib = 0;
    for (const std::string& record : records) {
        Timings t = alternate({{quarvel, record},
                               {plain, record},
                               {awk, "-f", script, record},
                               {"wc", "-l", record}},
                              rounds);
        const double mb = static_cast<double>(file_bytes(record)) / 1e6;
        const Spread q = spread(t.seconds[0]);
        std::printf("%-*s %9ld %7.1f  %-22s %-18s %-18s %-18s %6.0f\n", w,
                    record_name(record).c_str(), count_lines(record), mb,
                    show(q, "%.3f").c_str(),
                    show(spread(ratios(t.seconds[0], t.seconds[1])), "%.2f").c_str(),
                    show(spread(ratios(t.seconds[2], t.seconds[0])), "%.1f").c_str(),
                    show(spread(ratios(t.seconds[0], t.seconds[3])), "%.2f").c_str(),
                    mb / q.median);
        large_kib = std::max(large_kib, t.peak_kib);
    }

    long small_kib = 0;
    for (int k = 0; k < rounds; ++k) small_kib = std::max(small_kib, run({quarvel, small}).peak_kib);
    std::printf("\npeak resident memory of quarvel: %.2f MiB for %ld samples, %.2f MiB at most on "
                "the records above\n",
                static_cast<double>(small_kib) / 1024, count_lines(small),
                static_cast<double>(large_kib) / 1024);
    return 0;
}

int compare_builds(int rounds, int argc, char** argv) {
    const std::string fresh = argv[0], old = argv[1];
    const std::vector<std::string> records(argv + 2, argv + argc);
    const int w = name_width(records);
    std::printf("%-*s  %-22s %-22s %s\n", w, "record", "new s", "old s", "new / old");
    for (const std::string& record : records) {
        Timings t = alternate({{fresh, record}, {old, record}}, rounds);
        std::printf("%-*s  %-22s %-22s %s\n", w, record_name(record).c_str(),
                    show(spread(t.seconds[0]), "%.3f").c_str(),
                    show(spread(t.seconds[1]), "%.3f").c_str(),
                    show(spread(ratios(t.seconds[0], t.seconds[1])), "%.3f").c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool tools = argc >= 10 && std::strcmp(argv[1], "tools") == 0;
    const bool ab = argc >= 7 && std::strcmp(argv[1], "ab") == 0;
    if (!tools && !ab) {
        std::puts("usage: compare_runs tools CPU ROUNDS QUARVEL PLAIN AWK AWK_SCRIPT SMALL RECORD...\n"
                  "       compare_runs ab CPU ROUNDS NEW OLD RECORD...");
        return 2;
    }
    const int cpu = std::atoi(argv[2]);
    const int rounds = std::max(1, std::atoi(argv[3]));
    pin_to(cpu);
    std::printf("%d rounds, each command once a round in turning order;\n"
                "medians of per-round figures, (min-max)\n\n",
                rounds);
    return tools ? compare_tools(rounds, argc - 4, argv + 4)
                 : compare_builds(rounds, argc - 4, argv + 4);
}
