// The benchmarks' one reader of /proc: a process's or thread's name, parent
// and CPU time (its stat file), which processes and threads exist, and what
// a process holds (resident memory and threads from its status file, open
// file descriptors). Every function answers nothing once the process is gone.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace crv::bench {

struct ProcStat {
    std::string name;
    pid_t parent = 0;
    double cpu_seconds = 0;  // user plus system
};

// From /proc/<pid>/stat.
std::optional<ProcStat> read_process_stat(pid_t pid);
// From /proc/<pid>/task/<tid>/stat; `parent` is the thread's process's parent.
std::optional<ProcStat> read_thread_stat(pid_t pid, pid_t tid);

// Every process living now.
std::vector<pid_t> living_processes();
// The threads of `pid` living now.
std::vector<pid_t> threads_of(pid_t pid);

struct ProcessSample {
    long rss_kib = 0;
    int threads = 0;
    int fds = 0;
};

// What `pid` holds now.
std::optional<ProcessSample> sample_process(pid_t pid);

}  // namespace crv::bench
