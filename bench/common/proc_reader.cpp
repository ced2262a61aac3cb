/*
 * Turns the kernel's text under /proc into small value structs. The process and thread readers
 * share one stat parser, and the two listings share one directory filter, so each pair differs
 * only in the path it passes. No state is kept between calls: every call opens its files anew, and
 * two results describe two different moments. CPU time is a running total, so usage over a period
 * is the difference between two readings.
 */
#include "bench/common/proc_reader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace crv::bench {

namespace {

namespace fs = std::filesystem;

fs::path process_dir(pid_t pid) { return fs::path("/proc") / std::to_string(pid); }

// The name, parent and user plus system time of a stat file.
std::optional<ProcStat> read_stat(const fs::path& path) {
    // A file that can't be opened gives an empty text, so the search for parentheses below fails
    // and the result is nullopt.
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name is in parentheses and may itself hold spaces and parentheses.
    const std::size_t name_start = text.find('(');
    // Searching from the end keeps a name such as "a) b" whole: in "12 (a) b) S 1" the last ')'
    // closes the name.
    const std::size_t name_end = text.rfind(')');
    if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start) {
        return std::nullopt;
    }
    // Skips the ')' and the space after it, so that values[0] is the state.
    std::istringstream fields(text.substr(name_end + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // After the name: state(0) ppid(1) ... utime(11) stime(12).
    if (values.size() < 13) {
        return std::nullopt;
    }
    // The times are counted in clock ticks: at 100 ticks a second, utime 250 and stime 50 give 3.0
    // seconds.
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return ProcStat{text.substr(name_start + 1, name_end - name_start - 1), static_cast<pid_t>(std::stol(values[1])),
                    (std::stod(values[11]) + std::stod(values[12])) / tick};
}

// The entries of a directory whose names are numbers (process and thread ids).
std::vector<pid_t> numbered_entries(const fs::path& dir) {
    std::vector<pid_t> ids;
    // With an error code, a directory that can't be opened yields an empty list instead of an
    // exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) {
        const std::string name = entry.path().filename().string();
        // Skips entries such as "self" or "meminfo", which std::stol could not convert.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
            ids.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return ids;
}

}  // namespace

std::optional<ProcStat> read_process_stat(pid_t pid) { return read_stat(process_dir(pid) / "stat"); }

std::optional<ProcStat> read_thread_stat(pid_t pid, pid_t tid) {
    return read_stat(process_dir(pid) / "task" / std::to_string(tid) / "stat");
}

std::vector<pid_t> living_processes() { return numbered_entries("/proc"); }

std::vector<pid_t> threads_of(pid_t pid) { return numbered_entries(process_dir(pid) / "task"); }

std::optional<ProcessSample> sample_process(pid_t pid) {
    const fs::path proc = process_dir(pid);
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
    // Kernel threads have no VmRSS line, so they give no sample either, even while they live.
    if (!rss_seen || !threads_seen) {
        return std::nullopt;
    }
    std::error_code error;
    // A failed increment also ends the loop, so `error` is checked afterwards to keep a partial
    // count from being returned. When a process samples itself, the descriptors opened here are
    // counted too.
    for (fs::directory_iterator fd(proc / "fd", error), end; !error && fd != end; fd.increment(error)) {
        ++sample.fds;
    }
    if (error) {
        return std::nullopt;
    }
    return sample;
}

}  // namespace crv::bench
