// Frames per second of an animated page at 1280x720: paints the program
// receives through the stand-in's chromium engine (on_paint, with the PNG
// decoding and pacing the engine does), against the screencast frames
// Chromium gives a bare DevTools client acknowledging each at once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "bench/chromium/bare_chromium.h"
#include "cef/cpp/cef_cpp.h"
#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_client_capi.h"
#include "include/capi/cef_life_span_handler_capi.h"
#include "include/capi/cef_render_handler_capi.h"
#include "include/internal/cef_string.h"
#include "tests/support/http_test_server.h"

namespace crv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Over 10 s one paint more or less moves the rate by only 0.1 per second.
constexpr auto kCount = std::chrono::seconds(10);

// The square never stops turning, so the picture keeps changing; its 210px margin centres it, (720
// - 300) / 2.
constexpr const char* kAnimatedPage =
    "<!doctype html><style>html,body{margin:0;height:100%;background:#203040}"
    "div{width:300px;height:300px;margin:210px auto;background:linear-gradient(#e04040,#4040e0);"
    "animation:spin 2s linear infinite}@keyframes spin{to{transform:rotate(360deg)}}</style><div></div>";

// Written from the engine's callbacks and read by the polling benchmark thread, hence atomic.
std::atomic<long> g_paints{0};
std::atomic<cef_browser_t*> g_browser{nullptr};  // one reference held while set

class Render : public cef_cpp::RefCounted<cef_render_handler_t> {
public:
    Render() {
        api.get_view_rect = [](cef_render_handler_t*, cef_browser_t* browser,
                               cef_rect_t* rect) CEF_CALLBACK {
            // A CEF callback is given a reference with an object argument other than itself, so
            // the browser is released here although it is not used.
            cef_cpp::release(browser);
            *rect = {0, 0, kWidth, kHeight};
        };
        api.on_paint = [](cef_render_handler_t*, cef_browser_t* browser, cef_paint_element_type_t, size_t,
                          const cef_rect_t*, const void*, int, int) CEF_CALLBACK {
            cef_cpp::release(browser);
            ++g_paints;
        };
    }
};

class LifeSpan : public cef_cpp::RefCounted<cef_life_span_handler_t> {
public:
    LifeSpan() {
        api.on_after_created = [](cef_life_span_handler_t*, cef_browser_t* browser) CEF_CALLBACK {
            // Not released here: the reference passes to g_browser, and ours() takes it out and
            // releases it.
            g_browser = browser;
        };
    }
};

class Client : public cef_cpp::RefCounted<cef_client_t> {
public:
    Client() {
        api.get_render_handler = [](cef_client_t*) CEF_CALLBACK {
            // A new handler for each call will do, since the handlers keep their results in the
            // globals.
            return &cef_cpp::make<Render>()->api;
        };
        api.get_life_span_handler = [](cef_client_t*) CEF_CALLBACK {
            return &cef_cpp::make<LifeSpan>()->api;
        };
    }
};

// Tests `done` every 20 ms for up to 120 s; the test comes before the deadline check, so a
// condition already true passes at once.
bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Frames per second counted over kCount once `count` has started moving.
double rate_of(const std::function<long()>& count) {
    // Waits for a third frame so that start-up is left out of the count; a source that never gets
    // there rates 0.
    if (!wait_for([&] { return count() > 2; })) {
        return 0;
    }
    const long before = count();
    std::this_thread::sleep_for(kCount);
    // With 5 frames before and 605 after, 600 / 10 s gives 60.
    return static_cast<double>(count() - before) / std::chrono::duration<double>(kCount).count();
}

// Runs one full engine life, from cef_initialize to cef_shutdown, and returns its paint rate; 0
// stands for a failure on the way.
double ours(const std::string& url, const fs::path& cache) {
    ::setenv("VELINOR_CEF_ENGINE", "chromium", 1);
    cef_settings_t settings{};
    settings.size = sizeof(settings);
    // Asks for the message loop to run on a thread of its own, which leaves this one free to sleep
    // and poll.
    settings.multi_threaded_message_loop = 1;
    settings.windowless_rendering_enabled = 1;
    const std::string root = cache.string();
    cef_string_utf8_to_utf16(root.data(), root.size(), &settings.root_cache_path);
    const int started = cef_initialize(nullptr, &settings, nullptr, nullptr);
    // The conversion allocated the path; it is freed before the result is looked at, so the
    // failure return does not leak it.
    cef_string_utf16_clear(&settings.root_cache_path);
    if (started != 1) {
        return 0;
    }
    cef_window_info_t window{};
    window.size = sizeof(window);
    window.windowless_rendering_enabled = 1;
    cef_browser_settings_t browser_settings{};
    browser_settings.size = sizeof(browser_settings);
    // As fast as a page may ask for.
    browser_settings.windowless_frame_rate = 60;
    g_paints = 0;
    double rate = 0;
    // A result of 1 only says the request was accepted; the browser itself arrives through
    // on_after_created.
    if (cef_browser_host_create_browser(&window, &cef_cpp::make<Client>()->api, cef_cpp::String(url).get(),
                                        &browser_settings, nullptr, nullptr) == 1 &&
        wait_for([] { return g_browser.load() != nullptr; })) {
        // Moves the held reference into a local, leaving the global null.
        cef_browser_t* browser = g_browser.exchange(nullptr);
        cef_browser_host_t* host = browser->get_host(browser);
        host->was_resized(host);
        rate = rate_of([] { return g_paints.load(); });
        host->close_browser(host, 1);
        cef_cpp::release(host);
        cef_cpp::release(browser);
    }
    // Reached also when no browser came, since initialisation did succeed.
    cef_shutdown();
    return rate;
}

double bare(const std::string& url) {
    BareChromium chromium;
    if (!chromium.start() || !chromium.open(url, kWidth, kHeight)) {
        return 0;
    }
    return rate_of([&] { return chromium.frames(); });
}

void BM_AnimatedPageFramesAgainstBareScreencast(benchmark::State& state) {
    crv::test::HttpTestServer server([](const crv::test::HttpRequest&) {
        return crv::test::HttpResponse{200, {{"Content-Type", "text/html"}}, kAnimatedPage};
    });
    char pattern[] = "/tmp/crv-bench-frames-XXXXXX";
    const fs::path cache = ::mkdtemp(pattern) != nullptr ? fs::path(pattern) : fs::path();
    double our_rate = 0;
    double bare_rate = 0;
    for (auto _ : state) {
        const double engine = ours(server.url("/"), cache);
        const double screencast = bare(server.url("/"));
        // One missing rate makes the ratio meaningless, so the run is marked as failed; if both
        // are missing, the engine is named.
        if (engine <= 0 || screencast <= 0) {
            state.SkipWithError(engine <= 0 ? "the engine delivered no paints" : "the bare client got no frames");
            break;
        }
        our_rate += engine;
        bare_rate += screencast;
    }
    // The sums are divided by the iteration count; the ratio needs no such division, as both sums
    // cover the same iterations.
    state.counters["ours_fps"] = benchmark::Counter(our_rate, benchmark::Counter::kAvgIterations);
    state.counters["bare_fps"] = benchmark::Counter(bare_rate, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare_rate > 0 ? our_rate / bare_rate : 0;
    std::error_code ignored;
    fs::remove_all(cache, ignored);
}
// cef_initialize runs once per process: one iteration.
BENCHMARK(BM_AnimatedPageFramesAgainstBareScreencast)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
