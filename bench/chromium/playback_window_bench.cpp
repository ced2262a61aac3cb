// Playback: the whole program playing a 1080p H.264 clip in a 1280x720
// window with a web page's controls shown over the video, against the mpv
// command line playing the same file in a window of the same size with the
// same video output (goal: at most 1.2x). Both fetch the clip over HTTP from
// this process.
//
// The page updates its position text once a second. The program logs each
// overlay update at trace level with the rectangle that changed; the second
// figure is the pixels that reached the player per second against the area
// of that text (goal: at most 1, one repaint of the changed area each).
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "bench/chromium/process_cpu.h"
#include "bench/chromium/program_run.h"
#include "tests/integration/app/x_screen.h"
#include "tests/support/http_test_server.h"
#include "tests/support/xvfb_display.h"

namespace crv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr auto kWarmUp = std::chrono::seconds(5);
constexpr auto kMeasure = std::chrono::seconds(15);
constexpr auto kLimit = std::chrono::seconds(120);
// The position text's box on the page, in pixels.
constexpr int kTextWidth = 120;
constexpr int kTextHeight = 24;
constexpr int kBarColour = 0x20252b;

// The web client's controls over the video: a bar at the bottom with the
// position, written when its second changes; the rest is transparent.
constexpr const char* kPage = R"(<!doctype html><meta charset=utf-8><title>Playing</title><style>
html,body{margin:0;height:100%;background:transparent;color:#e0e0e0;font:16px sans-serif}
footer{position:fixed;left:0;right:0;bottom:0;height:72px;background:#20252b;display:flex;align-items:center;gap:24px;padding:0 24px}
#position{display:inline-block;width:120px;height:24px;line-height:24px;overflow:hidden}
button{width:80px;height:32px}</style>
<footer><button>Pause</button><span id=position>0:00</span><span>Clip</span></footer><script>
(function () {
    var shown = -1;
    var text = document.getElementById('position');
    if (!window.api) { text.textContent = 'no host'; return; }
    window.api.player.positionUpdate.connect(function (ms) {
        var second = Math.floor(ms / 1000);
        if (second !== shown) {
            shown = second;
            text.textContent = Math.floor(second / 60) + ':' + ('0' + second % 60).slice(-2);
        }
    });
    cvpNative.playerLoad(location.origin + '/clip.mkv', 0, 1, 1, -1, '{"Id":"clip","Name":"Clip","Type":"Movie"}',
        '', '', false);
})();
</script>)";

struct Clip {
    fs::path dir;
    fs::path file;
};

const Clip& clip() {
    static const Clip made = [] {
        Clip c;
        c.dir = fs::temp_directory_path() / ("crv-bench-playback-" + std::to_string(::getpid()));
        c.file = c.dir / "clip.mkv";
        fs::create_directories(c.dir);
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=40 "
            "-c:v libx264 -preset superfast -pix_fmt yuv420p " +
            c.file.string();
        if (std::system(command.c_str()) != 0) {
            std::abort();
        }
        return c;
    }();
    return made;
}

crv::test::HttpResponse serve(const crv::test::HttpRequest& request) {
    if (auto answer = server_check_answer(request)) {
        return *answer;
    }
    if (request.target == "/clip.mkv") {
        std::ifstream file(clip().file, std::ios::binary);
        return {200, {{"Content-Type", "video/x-matroska"}}, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
    }
    return {200, {{"Content-Type", "text/html; charset=utf-8"}}, kPage};
}

struct Updates {
    long count = 0;
    double pixels = 0;
};

// The overlay updates logged since `offset` of the log.
Updates updates_since(const fs::path& log, std::uintmax_t offset) {
    std::ifstream file(log);
    file.seekg(static_cast<std::streamoff>(offset));
    static const std::regex kLine(R"(overlay \d+ updated: (\d+)x(\d+) at)");
    Updates updates;
    std::string line;
    while (std::getline(file, line)) {
        std::smatch match;
        if (std::regex_search(line, match, kLine)) {
            ++updates.count;
            updates.pixels += std::stod(match[1]) * std::stod(match[2]);
        }
    }
    return updates;
}

std::uintmax_t size_of(const fs::path& file) {
    std::error_code ignored;
    const auto size = fs::file_size(file, ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

void print_busiest(const char* who, const CpuShare& share) {
    std::printf("  %s: %.1f %% of a core; busiest: %s\n", who, share.percent, share.busiest.c_str());
    std::fflush(stdout);
}

void BM_Goal4_PlaybackAgainstBareMpv(benchmark::State& state) {
    clip();
    testing::XvfbDisplay display;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    crv::test::HttpTestServer server(serve);
    for (auto _ : state) {
        ProgramRun run({.width = kWidth, .height = kHeight, .server_url = server.url("/"), .log_level = "info,platform=trace"});
        if (!run.start() || !run.wait_for_colour(kBarColour, kWidth * 40, kLimit)) {
            state.SkipWithError("the program never showed the page");
            break;
        }
        std::this_thread::sleep_for(kWarmUp);
        const std::uintmax_t offset = size_of(run.log_file());
        const CpuShare ours = measure_tree(run.pid(), kMeasure);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the log writer catches up
        const Updates updates = updates_since(run.log_file(), offset);
        print_busiest("program", ours);

        Child mpv(start_quietly({"mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--ao=null",
                                 "--geometry=" + std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                 server.url("/clip.mkv")}));
        std::this_thread::sleep_for(kWarmUp);
        const CpuShare bare = measure_tree(mpv.pid(), kMeasure);
        print_busiest("bare mpv", bare);
        if (mpv.pid() <= 0 || bare.percent <= 0) {
            state.SkipWithError("the mpv command line did not play");
            break;
        }
        const double seconds = std::chrono::duration<double>(kMeasure).count();
        const double text_area = kTextWidth * kTextHeight;
        state.counters["ours_pct"] = ours.percent;
        state.counters["mpv_pct"] = bare.percent;
        state.counters["ratio"] = ours.percent / bare.percent;
        state.counters["updates_per_s"] = static_cast<double>(updates.count) / seconds;
        state.counters["updated_px_per_s"] = updates.pixels / seconds;
        state.counters["text_px_per_s"] = text_area;
        state.counters["update_ratio"] = updates.pixels / seconds / text_area;
        state.SetLabel("goal 4: playback ratio <= 1.2, update_ratio <= 1");
    }
    std::error_code ignored;
    fs::remove_all(clip().dir, ignored);
}
BENCHMARK(BM_Goal4_PlaybackAgainstBareMpv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::bench

BENCHMARK_MAIN();
