#include "bench/chromium/process_cpu.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace crv::bench {

namespace {

namespace fs = std::filesystem;

struct Stat {
    std::string name;
    pid_t parent = 0;
    double cpu_seconds = 0;
};

// The name, parent and user plus system time of a /proc/.../stat file.
std::optional<Stat> read_stat(const fs::path& path) {
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name_start = text.find('(');
    const std::size_t name_end = text.rfind(')');
    if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(name_end + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // After the name: state(0) ppid(1) ... utime(11) stime(12).
    if (values.size() < 13) {
        return std::nullopt;
    }
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return Stat{text.substr(name_start + 1, name_end - name_start - 1), static_cast<pid_t>(std::stol(values[1])),
                (std::stod(values[11]) + std::stod(values[12])) / tick};
}

bool is_number(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

std::map<pid_t, Stat> tree_of(pid_t root) {
    std::map<pid_t, Stat> all;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (is_number(name)) {
            if (auto stat = read_stat(entry.path() / "stat")) {
                all[std::stoi(name)] = std::move(*stat);
            }
        }
    }
    std::set<pid_t> tree{root};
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
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
            if (const auto thread = read_stat(entry.path() / "stat")) {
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
        const double delta = used - (earlier != threads_before.end() ? earlier->second : 0);
        if (delta > 0) {
            busiest.emplace_back(delta / seconds * 100, name);
        }
    }
    std::sort(busiest.rbegin(), busiest.rend());
    std::string line;
    for (std::size_t i = 0; i < std::min<std::size_t>(busiest.size(), 8); ++i) {
        char part[160];
        std::snprintf(part, sizeof(part), "%s%s %.1f%%", i > 0 ? ", " : "", busiest[i].second.c_str(),
                      busiest[i].first);
        line += part;
    }
    return {(after - before) / seconds * 100, line};
}

}  // namespace crv::bench
