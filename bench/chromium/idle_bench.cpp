// Idle: the CPU the program uses over a minute while it shows its connection
// screen and nothing changes, alone and with the Chromium processes it
// started, as a share of one core (goal: under 1 %).
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "bench/chromium/program_run.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

constexpr auto kIdle = std::chrono::seconds(60);
// Let the connection screen's fade-in and the first loads finish first.
constexpr auto kSettle = std::chrono::seconds(5);

struct Times {
    pid_t parent = 0;
    double cpu_seconds = 0;
};

// User and system time of a process from /proc, with its parent.
std::optional<Times> times_of(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field) {
        values.push_back(field);
    }
    // After the name: state(0) ppid(1) ... utime(11) stime(12).
    if (values.size() < 13) {
        return std::nullopt;
    }
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return Times{static_cast<pid_t>(std::stol(values[1])), (std::stod(values[11]) + std::stod(values[12])) / tick};
}

// CPU seconds of `root` alone, and of `root` with every process below it.
std::pair<double, double> cpu_of_tree(pid_t root) {
    std::map<pid_t, Times> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            if (const auto times = times_of(std::stoi(name))) {
                all[std::stoi(name)] = *times;
            }
        }
    }
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, times] : all) {
            if (tree.contains(times.parent) && tree.insert(pid).second) {
                grew = true;
            }
        }
    }
    double total = 0;
    for (const pid_t pid : tree) {
        total += all.contains(pid) ? all[pid].cpu_seconds : 0;
    }
    return {all.contains(root) ? all[root].cpu_seconds : 0, total};
}

void BM_IdleCpuWithTheConnectionScreen(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    double program = 0;
    double with_chromium = 0;
    for (auto _ : state) {
        ProgramRun run;
        if (!run.start() || !run.wait_for_connection_screen(std::chrono::seconds(120))) {
            state.SkipWithError("the program never showed its connection screen");
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const auto before = cpu_of_tree(run.pid());
        std::this_thread::sleep_for(kIdle);
        const auto after = cpu_of_tree(run.pid());
        const double window = std::chrono::duration<double>(kIdle).count();
        program += (after.first - before.first) / window * 100;
        with_chromium += (after.second - before.second) / window * 100;
    }
    state.counters["program_cpu_percent"] = benchmark::Counter(program, benchmark::Counter::kAvgIterations);
    state.counters["with_chromium_cpu_percent"] =
        benchmark::Counter(with_chromium, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleCpuWithTheConnectionScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
