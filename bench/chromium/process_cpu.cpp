/*
 * Measures how much CPU a process and its descendants use over a time window. tree_of takes a
 * snapshot of the living processes and keeps those below the root; the totals per process and per
 * thread are summed from such snapshots. measure_tree takes both totals, sleeps, takes them again
 * and turns the differences into percentages of one core.
 */
#include "bench/chromium/process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "bench/common/proc_reader.h"

namespace crv::bench {

namespace {

// `root` and every process below it, with their stat lines.
std::map<pid_t, ProcStat> tree_of(pid_t root) {
    std::map<pid_t, ProcStat> all;
    for (const pid_t pid : living_processes()) {
        // A process may end between the listing and this read; it is then left out.
        if (std::optional<ProcStat> stat = read_process_stat(pid)) {
            all[pid] = std::move(*stat);
        }
    }
    std::set<pid_t> tree{root};
    // Passes repeat until none adds a process, as a child can have a lower pid than its parent:
    // with 700 under root 500 and 300 under 700, the first pass adds 700, the second 300, and the
    // third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, stat] : all) {
            if (tree.contains(stat.parent) && tree.insert(pid).second) {
                grew = true;
            }
        }
    }
    std::erase_if(all, [&](const auto& entry) { return !tree.contains(entry.first); });
    return all;
}

}  // namespace

double tree_cpu_seconds(pid_t root) {
    double total = 0;
    for (const auto& [pid, stat] : tree_of(root)) {
        total += stat.cpu_seconds;
    }
    return total;
}

std::map<std::string, double> tree_thread_seconds(pid_t root) {
    std::map<std::string, double> threads;
    for (const auto& [pid, process] : tree_of(root)) {
        for (const pid_t tid : threads_of(pid)) {
            if (const std::optional<ProcStat> thread = read_thread_stat(pid, tid)) {
                threads[process.name + "/" + thread->name] += thread->cpu_seconds;
            }
        }
    }
    return threads;
}

CpuShare measure_tree(pid_t root, std::chrono::seconds window) {
    const double before = tree_cpu_seconds(root);
    const auto threads_before = tree_thread_seconds(root);
    std::this_thread::sleep_for(window);
    const double after = tree_cpu_seconds(root);
    const auto threads_after = tree_thread_seconds(root);
    const double seconds = std::chrono::duration<double>(window).count();
    std::vector<std::pair<double, std::string>> busiest;
    for (const auto& [name, used] : threads_after) {
        const auto earlier = threads_before.find(name);
        // A name not seen before counts from 0.
        const double delta = used - (earlier != threads_before.end() ? earlier->second : 0);
        if (delta > 0) {
            busiest.emplace_back(delta / seconds * 100, name);
        }
    }
    // Sorting through reverse iterators puts the largest share first.
    std::sort(busiest.rbegin(), busiest.rend());
    std::string line;
    for (std::size_t i = 0; i < std::min<std::size_t>(busiest.size(), 8); ++i) {
        char part[160];
        std::snprintf(part, sizeof(part), "%s%s %.1f%%", i > 0 ? ", " : "", busiest[i].second.c_str(),
                      busiest[i].first);
        line += part;
    }
    // 1.5 s used in a 30 s window gives 5; several busy cores can take it above 100.
    return {(after - before) / seconds * 100, line};
}

}  // namespace crv::bench
