// Soak: the program plays for a long time (ten minutes, or as many as
// VELINOR_SOAK_MINUTES says) while the player pushes its position into the
// page several times a second, and what the program process holds is read
// every second: resident memory, threads, open file descriptors and its X
// resources. The first minute is start-up (Chromium's pages, libmpv's
// buffers); what grows after it is a leak (goal: under 5 MiB).
//
// The program starts with the demo server saved and its web client asking to
// play the video at once; libmpv loops the 20-second clip, so a long session
// of updates comes without a long clip, and the clip restarting every 20
// seconds is exercised too. The figures of every second go to
// soak/soak-curve.csv beside this program, with the program's log.
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "bench/chromium/program_run.h"
#include "bench/common/proc_reader.h"
#include "bench/soak/x_resources.h"
#include "tests/integration/app/demo_server.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kDefaultLength = 10min;
constexpr auto kFirstMinute = 1min;
constexpr auto kSampleEvery = 1s;
// The demo client says when the video plays, and then each whole second it
// shows, in console lines the program copies into its log.
constexpr std::string_view kPlaying = "[JS] [Demo] playing Test Pattern";
constexpr std::string_view kPagePosition = "[JS] [Demo] position ";

// Seconds of the soak, from VELINOR_SOAK_MINUTES (fractions allowed);
// nothing when that is not a number of minutes longer than the first one.
std::optional<Clock::duration> soak_length() {
    const char* text = std::getenv("VELINOR_SOAK_MINUTES");
    if (text == nullptr || *text == '\0') {
        return kDefaultLength;
    }
    char* end = nullptr;
    const double minutes = std::strtod(text, &end);
    if (*end != '\0' || !(minutes > 1.0) || minutes > 24 * 60) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::ratio<60>>(minutes));
}

std::size_t count_in_file(const fs::path& path, std::string_view text) {
    std::ifstream file(path);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t count = 0;
    for (std::size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

bool wait_for_text(const fs::path& path, std::string_view text, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (count_in_file(path, text) == 0) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

// What the program held at one moment of the soak.
struct Mark {
    ProcessSample process;
    std::optional<XResources> x;
    std::size_t page_positions = 0;
};

struct Soak {
    Mark first_minute;
    Mark end;
    long peak_rss_kib = 0;
};

// Reads the program every second for `length` from now; nothing when it
// ended on the way.
std::optional<Soak> watch(ProgramRun& run, Clock::duration length, std::ofstream& curve) {
    curve << "seconds,rss_kib,threads,fds,x_resources,x_pixmap_bytes\n";
    const auto start = Clock::now();
    Soak soak;
    bool minute_marked = false;
    for (auto next = start;; next += kSampleEvery) {
        std::this_thread::sleep_until(next);
        const auto elapsed = Clock::now() - start;
        Mark mark;
        const std::optional<ProcessSample> process = sample_process(run.pid());
        if (!process) {
            return std::nullopt;
        }
        mark.process = *process;
        mark.x = x_resources_of(run.display(), run.pid());
        soak.peak_rss_kib = std::max(soak.peak_rss_kib, process->rss_kib);
        curve << std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() << ',' << process->rss_kib << ','
              << process->threads << ',' << process->fds << ',' << (mark.x ? mark.x->resources : -1) << ','
              << (mark.x ? static_cast<long>(mark.x->pixmap_bytes) : -1L) << '\n';
        const bool last = elapsed >= length;
        if ((!minute_marked && elapsed >= kFirstMinute) || last) {
            mark.page_positions = count_in_file(run.log_file(), kPagePosition);
        }
        if (!minute_marked && elapsed >= kFirstMinute) {
            soak.first_minute = mark;
            minute_marked = true;
        }
        if (last) {
            soak.end = mark;
            return soak;
        }
    }
}

void report(benchmark::State& state, const Soak& soak, Clock::duration length) {
    const Mark& first = soak.first_minute;
    const Mark& end = soak.end;
    state.counters["rss_1min_MiB"] = mib(first.process.rss_kib);
    state.counters["rss_end_MiB"] = mib(end.process.rss_kib);
    state.counters["rss_growth_MiB"] = mib(end.process.rss_kib - first.process.rss_kib);
    state.counters["rss_peak_MiB"] = mib(soak.peak_rss_kib);
    state.counters["threads_1min"] = first.process.threads;
    state.counters["threads_end"] = end.process.threads;
    state.counters["fds_1min"] = first.process.fds;
    state.counters["fds_end"] = end.process.fds;
    if (first.x && end.x) {
        state.counters["x_resources_1min"] = static_cast<double>(first.x->resources);
        state.counters["x_resources_end"] = static_cast<double>(end.x->resources);
        state.counters["x_pixmap_1min_KiB"] = static_cast<double>(first.x->pixmap_bytes) / 1024.0;
        state.counters["x_pixmap_end_KiB"] = static_cast<double>(end.x->pixmap_bytes) / 1024.0;
    }
    // Whole seconds the page showed after the first minute, per second: about
    // one while the updates keep coming, less once they stall.
    const double after_first_minute = std::chrono::duration<double>(length - kFirstMinute).count();
    state.counters["page_seconds_per_s"] =
        static_cast<double>(end.page_positions - std::min(end.page_positions, first.page_positions)) /
        after_first_minute;
}

void BM_SoakWhilePlayingInALoop(benchmark::State& state) {
    const std::optional<Clock::duration> length = soak_length();
    if (!length) {
        state.SkipWithError("VELINOR_SOAK_MINUTES should be a number of minutes above 1");
        return;
    }
    testing::XvfbDisplay display;
    // libmpv makes and drops windows: one gone between two questions is no error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const fs::path output = SOAK_OUTPUT;
    fs::create_directories(output);
    testing::DemoServer server(DEMO_MEDIA_CACHE, output / "demo-server.log");
    if (server.address().empty()) {
        state.SkipWithError("the demo server did not start (see soak/demo-server.log)");
        return;
    }
    for (auto _ : state) {
        ProgramSetup setup;
        setup.server_url = server.address() + "/web/?autoplay=video";
        setup.player_options += "loop-file=inf\n";
        ProgramRun run(setup);
        // The program's log is kept beside the curve, however the run ends.
        const auto keep_log = [&] {
            std::error_code ignored;
            fs::copy_file(run.log_file(), output / "velinor-desktop.log", fs::copy_options::overwrite_existing,
                          ignored);
        };
        if (!run.start() || !wait_for_text(run.log_file(), kPlaying, 3min)) {
            keep_log();
            state.SkipWithError("the program never played the demo video (see soak/velinor-desktop.log)");
            break;
        }
        std::ofstream curve(output / "soak-curve.csv");
        const std::optional<Soak> soak = watch(run, *length, curve);
        keep_log();
        if (!soak) {
            state.SkipWithError("the program ended during the soak");
            break;
        }
        report(state, *soak, *length);
    }
}
BENCHMARK(BM_SoakWhilePlayingInALoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
