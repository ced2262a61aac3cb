/*
 * Scans the process's status text for two fields, then counts its fd directory entries; a sample
 * comes back only when both parts succeed.
 */
#include "bench/soak/process_sample.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace crv::bench {

namespace fs = std::filesystem;

std::optional<ProcessSample> sample_process(pid_t pid) {
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    std::ifstream status(proc / "status");
    ProcessSample sample;
    bool rss_seen = false;
    bool threads_seen = false;
    // Lines such as "VmRSS:\t  123456 kB" and "Threads:\t42".
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "VmRSS:") {
            rss_seen = static_cast<bool>(fields >> sample.rss_kib);
        } else if (name == "Threads:") {
            threads_seen = static_cast<bool>(fields >> sample.threads);
        }
    }
    // When the status file cannot be opened, the loop never runs and both flags stay false.
    if (!rss_seen || !threads_seen) {
        return std::nullopt;
    }
    std::error_code error;
    for (fs::directory_iterator fd(proc / "fd", error), end; !error && fd != end; fd.increment(error)) {
        ++sample.fds;
    }
    // A failed open or increment also ends the loop, so a partial count must be rejected here.
    if (error) {
        return std::nullopt;
    }
    return sample;
}

}  // namespace crv::bench
