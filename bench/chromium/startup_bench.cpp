// Start-up: from exec to the first composed frame of the connection screen
// (its logo seen on the player's window), against what it is made of when
// measured on its own: libmpv opening its window, plus Chromium started bare
// and painting the same page (the program's resources over local HTTP).
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>

#include <fstream>
#include <iterator>
#include <map>

#include "bench/chromium/bare_chromium.h"
#include "bench/chromium/program_run.h"
#include "tests/integration/app/x_screen.h"
#include "tests/support/http_test_server.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

constexpr auto kLimit = std::chrono::seconds(120);

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The connection screen's files as the program serves them under app://resources/.
crv::test::HttpResponse resource(const crv::test::HttpRequest& request) {
    static const std::map<std::string, std::string> kTypes{
        {".html", "text/html"}, {".css", "text/css"}, {".js", "application/javascript"}, {".png", "image/png"}};
    const std::string name = request.target.substr(1);
    if (name == "theme.css") {
        return {200, {{"Content-Type", "text/css"}}, ":root{--bg-color:#101010}"};
    }
    const std::size_t dot = name.rfind('.');
    const auto type = dot == std::string::npos ? kTypes.end() : kTypes.find(name.substr(dot));
    std::ifstream file(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
    if (name.find('/') != std::string::npos || type == kTypes.end() || !file) {
        return {404, {}, "not found"};
    }
    return {200, {{"Content-Type", type->second}},
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
}

// The logo, as on the program's window.
bool shows_logo(const cef_runtime::chromium::BgraFrame& frame) {
    int count = 0;
    for (std::size_t at = 0; at + 3 < frame.pixels.size(); at += 4) {
        count += testing::is_logo_blue({frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]}) ? 1 : 0;
    }
    return count > 3000;
}

void BM_StartupAgainstPlayerWindowPlusFirstPaint(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer pages(resource);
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
