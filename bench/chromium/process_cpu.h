// CPU time of a process tree from /proc: a process with every process below
// it, which is what a user's system monitor adds up for a program that starts
// helpers (Chromium's browser, GPU and renderer processes).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

namespace crv::bench {

// User plus system seconds of `root` and its descendants now living.
double tree_cpu_seconds(pid_t root);

// Seconds per thread of the tree, keyed "process-name/thread-name"; threads
// of the same names add up.
std::map<std::string, double> tree_thread_seconds(pid_t root);

// Share of one core the tree used over `window`, in percent, and the busiest
// threads over that time as one line ("name 12.3%, ...").
struct CpuShare {
    double percent = 0;
    std::string busiest;
};
CpuShare measure_tree(pid_t root, std::chrono::seconds window);

}  // namespace crv::bench
