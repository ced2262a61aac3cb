// What a process holds at one moment, from /proc: its resident memory, its
// threads and its open file descriptors.
#pragma once

#include <sys/types.h>

#include <optional>

namespace crv::bench {

struct ProcessSample {
    long rss_kib = 0;
    int threads = 0;
    int fds = 0;
};

// Nothing once the process is gone (or was never there).
std::optional<ProcessSample> sample_process(pid_t pid);

}  // namespace crv::bench
