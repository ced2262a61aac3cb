// Start-up: from exec to the first composed frame of the connection screen
// (its logo seen on the player's window), against what it is made of when
// measured on its own: libmpv opening its window, plus Chromium started bare
// and painting the same page (the program's resources over local HTTP).
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>

#include "bench/chromium/bare_chromium.h"
#include "bench/chromium/connection_page.h"
#include "bench/chromium/program_run.h"
#include "tests/support/http_test_server.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

constexpr auto kLimit = std::chrono::seconds(120);

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void BM_StartupAgainstPlayerWindowPlusFirstPaint(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer pages(connection_page_file);
    double ours = 0;
    double window = 0;
    double paint = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        ProgramRun program;
        const auto composed = program.start() ? program.wait_for_connection_screen(kLimit) : std::nullopt;

        Child player;
        const auto player_started = Clock::now();
        const auto shown = player_window_shown(player, kLimit);
        player.stop();

        const auto chromium_started = Clock::now();
        BareChromium chromium;
        const bool opened = chromium.start() &&
                            chromium.open(pages.url("/overlay.html"), kWindowWidth, kWindowHeight, shows_logo);
        const auto painted = opened ? chromium.wanted_frame(kLimit) : std::nullopt;
        if (!composed || !shown || !painted) {
            state.SkipWithError(!composed ? "the program never showed its connection screen"
                                : !shown  ? "libmpv never showed its window (is the mpv command line installed?)"
                                          : "Chromium never painted the page");
            break;
        }
        ours += seconds(*composed - started);
        window += seconds(*shown - player_started);
        paint += seconds(*painted - chromium_started);
    }
    state.counters["ours_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["player_window_s"] = benchmark::Counter(window, benchmark::Counter::kAvgIterations);
    state.counters["first_paint_s"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = window + paint > 0 ? ours / (window + paint) : 0;
}
BENCHMARK(BM_StartupAgainstPlayerWindowPlusFirstPaint)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
