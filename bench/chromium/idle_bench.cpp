// Idle: the CPU the whole program (its process and every process it starts)
// uses while nothing changes, as a share of one core, against bare headless
// Chromium screencasting the same page at the same size over DevTools.
//
//  - a static page of the saved server, 1600x900 (goal: at most 2x the
//    baseline, the baseline counted as at least 0.5 %);
//  - the connection screen with its focused field and blinking caret
//    (goal: at most 1.5x);
//  - the static page with the window minimised, then covered by another
//    window (goal: at most 0.5 % of a core, no baseline).
//
// Each line also names the busiest threads, to show where the time goes.
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/chromium/bare_chromium.h"
#include "bench/chromium/connection_page.h"
#include "bench/chromium/process_cpu.h"
#include "bench/chromium/program_run.h"
#include "tests/support/http_test_server.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr auto kIdle = std::chrono::seconds(30);
// Let fade-ins, the first loads and the overlay's leave finish first.
constexpr auto kSettle = std::chrono::seconds(8);
constexpr auto kLimit = std::chrono::seconds(120);
constexpr double kBaselineFloorPercent = 0.5;
// Chromium does its own start-up work for about a minute after it starts
// (1-2 % of a core, bare Chromium too). The goals against bare Chromium
// measure both at the same time after the start; the hidden window, held
// against a fixed share, is measured once that work is done.
constexpr auto kStartupWork = std::chrono::seconds(70);

// A still page such as a server's home: text and panels, nothing moving.
constexpr int kPanelColour = 0x2a6f97;
constexpr const char* kStaticPage =
    "<!doctype html><meta charset=utf-8><title>Home</title><style>"
    "html,body{margin:0;background:#15191e;color:#e0e0e0;font:16px sans-serif}"
    "header{height:64px;background:#1f252c;padding:0 24px;line-height:64px;font-size:22px}"
    ".row{display:flex;gap:16px;padding:24px}.card{width:220px;height:330px;background:#2a6f97}"
    "p{padding:0 24px}</style><header>My media</header><div class=row>"
    "<div class=card></div><div class=card></div><div class=card></div><div class=card></div></div>"
    "<p>Continue watching</p><p>Recently added</p>";

crv::test::HttpResponse static_page(const crv::test::HttpRequest& request) {
    if (auto answer = server_check_answer(request)) {
        return *answer;
    }
    return {200, {{"Content-Type", "text/html; charset=utf-8"}}, kStaticPage};
}

bool shows_panels(const cef_runtime::chromium::BgraFrame& frame) {
    int count = 0;
    for (std::size_t at = 0; at + 3 < frame.pixels.size(); at += 4) {
        count += frame.pixels[at + 2] == 0x2a && frame.pixels[at + 1] == 0x6f && frame.pixels[at] == 0x97 ? 1 : 0;
    }
    return count > 100000;
}

void report(benchmark::State& state, const char* what, double ours, double baseline, double limit) {
    const double floor = std::max(baseline, kBaselineFloorPercent);
    state.counters["ours_pct"] = ours;
    state.counters["baseline_pct"] = baseline;
    state.counters["ratio"] = ours / floor;
    state.SetLabel(std::string(what) + ", goal ratio <= " + std::to_string(limit).substr(0, 3));
}

void print_busiest(const char* who, const CpuShare& share) {
    std::printf("  %s: %.2f %% of a core; busiest: %s\n", who, share.percent, share.busiest.c_str());
    std::fflush(stdout);
}

// Bare Chromium showing `url` until `wanted` passes, then `prepare` in the page.
std::optional<CpuShare> bare_idle(const std::string& url, BareChromium::FrameTest wanted,
                                  const std::string& prepare = {}) {
    BareChromium chromium;
    if (!chromium.start() || !chromium.open(url, kWidth, kHeight, std::move(wanted)) ||
        !chromium.wanted_frame(kLimit)) {
        return std::nullopt;
    }
    if (!prepare.empty()) {
        chromium.evaluate(prepare);
    }
    std::this_thread::sleep_for(kSettle);
    const long frames = chromium.frames();
    CpuShare share = measure_tree(chromium.pid(), kIdle);
    std::printf("  bare Chromium sent %ld frames in %ld s\n", chromium.frames() - frames,
                static_cast<long>(kIdle.count()));
    return share;
}

void BM_Goal1_IdleStaticPage(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer server(static_page);
    for (auto _ : state) {
        ProgramRun run({.width = kWidth, .height = kHeight, .server_url = server.url("/")});
        if (!run.start() || !run.wait_for_colour(kPanelColour, 100000, kLimit)) {
            state.SkipWithError("the program never showed the saved server's page");
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const CpuShare ours = measure_tree(run.pid(), kIdle);
        print_busiest("program", ours);
        const auto bare = bare_idle(server.url("/"), shows_panels);
        if (!bare) {
            state.SkipWithError("bare Chromium never painted the page");
            break;
        }
        print_busiest("bare Chromium", *bare);
        report(state, "goal 1: idle static page", ours.percent, bare->percent, 2.0);
    }
}
BENCHMARK(BM_Goal1_IdleStaticPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Goal2_IdleConnectionScreen(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer pages(connection_page_file);
    for (auto _ : state) {
        ProgramRun run({.width = kWidth, .height = kHeight});
        if (!run.start() || !run.wait_for_connection_screen(kLimit)) {
            state.SkipWithError("the program never showed its connection screen");
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const CpuShare ours = measure_tree(run.pid(), kIdle);
        print_busiest("program", ours);
        const auto bare = bare_idle(pages.url("/overlay.html"), shows_logo,
                                    "document.getElementById('address').focus()");
        if (!bare) {
            state.SkipWithError("bare Chromium never painted the connection screen");
            break;
        }
        print_busiest("bare Chromium", *bare);
        report(state, "goal 2: idle connection screen, caret blinking", ours.percent, bare->percent, 1.5);
    }
}
BENCHMARK(BM_Goal2_IdleConnectionScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A window over the whole screen, as another program's maximised window.
Window cover_screen(Display* display) {
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    const Window cover = XCreateWindow(display, RootWindow(display, screen), 0, 0,
                                       static_cast<unsigned>(DisplayWidth(display, screen)),
                                       static_cast<unsigned>(DisplayHeight(display, screen)), 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void BM_Goal3_HiddenWindow(benchmark::State& state) {
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer server(static_page);
    for (auto _ : state) {
        ProgramRun run({.width = kWidth, .height = kHeight, .server_url = server.url("/")});
        const auto started = std::chrono::steady_clock::now();
        const auto window = run.start() && run.wait_for_colour(kPanelColour, 100000, kLimit)
                                ? run.window()
                                : std::nullopt;
        if (!window) {
            state.SkipWithError("the program never showed the saved server's page");
            break;
        }
        std::this_thread::sleep_until(started + kStartupWork);
        // With no window manager here, the player's window is unmapped as
        // one would do on an iconify request.
        XIconifyWindow(run.display(), *window, DefaultScreen(run.display()));
        XUnmapWindow(run.display(), *window);
        XSync(run.display(), False);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const CpuShare minimised = measure_tree(run.pid(), kIdle);
        print_busiest("minimised", minimised);

        XMapRaised(run.display(), *window);
        XSync(run.display(), False);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const Window cover = cover_screen(run.display());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const CpuShare covered = measure_tree(run.pid(), kIdle);
        print_busiest("covered", covered);
        XDestroyWindow(run.display(), cover);
        XSync(run.display(), False);

        state.counters["minimised_pct"] = minimised.percent;
        state.counters["covered_pct"] = covered.percent;
        state.counters["baseline_pct"] = kBaselineFloorPercent;
        state.counters["ratio"] = std::max(minimised.percent, covered.percent) / kBaselineFloorPercent;
        state.SetLabel("goal 3: minimised or covered, goal ratio <= 1.0 (of 0.5 % of a core)");
    }
}
BENCHMARK(BM_Goal3_HiddenWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
