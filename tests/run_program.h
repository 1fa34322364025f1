// Test support: starts the built program (QUARVEL_BINARY) in a child process
// and gathers what it wrote, how it ended and how much memory it used.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ProgramRun {
    std::string out;          // everything written to standard output
    std::string err;          // everything written to standard error
    int status = -1;          // exit status, when it exited
    int signal = 0;           // the signal that ended it, if one did
    long max_rss_kib = 0;     // peak resident memory of the child
};

struct ProgramSpawn {
    std::string path = QUARVEL_BINARY;  // the program to execute
    std::vector<std::string> argv;   // the whole vector, element 0 included; may be empty
    std::string cwd;                 // working directory; empty keeps ours
    // When set, standard input is a pipe that a thread of ours fills by
    // calling feed_stdin with its write end, closed once feed_stdin returns.
    std::function<void(int fd)> feed_stdin;
    int stdout_fd = -1;              // -1 captures it into ProgramRun::out
    bool close_stdout = false;       // start with standard output closed
    bool ignore_sigpipe = false;     // a write to a pipe nobody reads fails with EPIPE
};

namespace program_detail {
inline void drain(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            into.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return;
        }
    }
}
}  // namespace program_detail

// Runs the child to its end. Standard output and standard error are read
// one after the other, so keep the error output small (it should be empty).
inline ProgramRun run_program(const ProgramSpawn& spawn) {
    ProgramRun run;
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    int in_pipe[2] = {-1, -1};
    if (spawn.stdout_fd < 0 && !spawn.close_stdout && pipe(out_pipe) != 0) return run;
    if (pipe(err_pipe) != 0) return run;
    if (spawn.feed_stdin && pipe(in_pipe) != 0) return run;

    std::vector<char*> argv;
    for (const std::string& a : spawn.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>("LC_ALL=C"), nullptr};

    pid_t pid = fork();
    if (pid == 0) {
        int in = in_pipe[0] >= 0 ? in_pipe[0] : open("/dev/null", O_RDONLY);
        dup2(in, 0);
        if (spawn.close_stdout) {
            close(1);
        } else {
            dup2(spawn.stdout_fd >= 0 ? spawn.stdout_fd : out_pipe[1], 1);
        }
        dup2(err_pipe[1], 2);
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        if (spawn.ignore_sigpipe) std::signal(SIGPIPE, SIG_IGN);  // kept across execve
        if (!spawn.cwd.empty() && chdir(spawn.cwd.c_str()) != 0) _exit(126);
        execve(spawn.path.c_str(), argv.data(), envp);
        _exit(127);
    }
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    close(err_pipe[1]);
    std::thread feeder;
    if (in_pipe[0] >= 0) {
        close(in_pipe[0]);
        feeder = std::thread([&spawn, fd = in_pipe[1]] {
            spawn.feed_stdin(fd);
            close(fd);
        });
    }
    if (out_pipe[0] >= 0) {
        program_detail::drain(out_pipe[0], run.out);
        close(out_pipe[0]);
    }
    program_detail::drain(err_pipe[0], run.err);
    close(err_pipe[0]);
    if (feeder.joinable()) feeder.join();

    int wstatus = 0;
    struct rusage usage {};
    if (wait4(pid, &wstatus, 0, &usage) == pid) {
        if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
        run.max_rss_kib = usage.ru_maxrss * RU_MAXRSS_BYTES / 1024;  // the system's unit
    }
    return run;
}

// The built program with the whole argument vector argv (element 0 included;
// it may be empty), in the working directory cwd (empty keeps ours), reading
// from /dev/null.
inline ProgramRun run_quarvel(std::vector<std::string> argv, const std::string& cwd = "") {
    ProgramSpawn spawn;
    spawn.argv = std::move(argv);
    spawn.cwd = cwd;
    return run_program(spawn);
}
