// CPU time of our player stack playing a 20-second clip, side by side with
// the mpv command line playing the same clip to the same null outputs. Both
// fetch it over HTTP from this process, as the program only plays streams.
//
// Each player runs in a child process of its own, so its CPU time is exactly
// what wait4 reports for that child. Both play in real time.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mpv/mpv.h"
#include "tests/support/http_test_server.h"

extern char** environ;

namespace crv::mpv {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    fs::path clip;
    fs::path mpv_home;
    std::string clip_url;  // the player opens network streams only
};

// Serves the clip from this process; the players run in children of it.
test::HttpResponse serve_clip(const fs::path& clip) {
    test::HttpResponse response;
    std::ifstream file(clip, std::ios::binary);
    response.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return response;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        f.dir = fs::temp_directory_path() / ("crv-mpv-bench-" + std::to_string(::getpid()));
        f.mpv_home = f.dir / "mpv";
        f.clip = f.dir / "clip.mkv";
        fs::create_directories(f.mpv_home);
        std::ofstream(f.mpv_home / "mpv.conf") << "vo=null\nao=null\n";
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x360:rate=30:duration=20 "
            "-f lavfi -i sine=frequency=440:duration=20 -c:v libx264 -preset veryfast -c:a aac " +
            f.clip.string();
        if (std::system(command.c_str()) != 0) {
            std::abort();
        }
        static test::HttpTestServer server([clip = f.clip](const test::HttpRequest&) { return serve_clip(clip); });
        f.clip_url = server.url("/clip.mkv");
        return f;
    }();
    return made;
}

double cpu_seconds(const rusage& usage) {
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wait_for_child(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return cpu_seconds(usage);
}

// The program's own stack: boot options, observations, event thread,
// coordinator with its listeners, page emission into a counting sink.
[[noreturn]] void play_with_our_stack(const Fixture& f) {
    ::setenv("MPV_HOME", f.mpv_home.c_str(), 1);
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;       // guarded by mutex
    std::size_t page_texts = 0;  // coordinator worker only
    install_page_call_hook([&](std::string_view text) {
        ++page_texts;
        if (text == "window._nativeEmit('finished')" || text.starts_with("window._nativeEmit('error'")) {
            std::lock_guard lock(mutex);
            finished = true;
            finished_changed.notify_all();
        }
    });
    BootParams params;
    params.user_agent = "VelinorDesktop/bench";
    if (boot_player(params) != 0 || !observe_player_properties(params.window_kind)) {
        ::_exit(2);
    }
    start_playback_coordinator();
    start_player_event_thread();
    player_load(LoadRequest{.url = f.clip_url, .video = 1, .audio = 1, .metadata_json = R"({"Id":"bench","Type":"Movie"})"});
    {
        std::unique_lock lock(mutex);
        finished_changed.wait(lock, [&] { return finished; });
    }
    stop_player_event_thread();
    stop_playback_coordinator();
    destroy_player();
    ::_exit(page_texts > 0 ? 0 : 3);
}

double run_ours() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        play_with_our_stack(fixture());
    }
    return pid > 0 ? wait_for_child(pid) : -1;
}

double run_command_line() {
    const std::string file = fixture().clip_url;
    const char* argv[] = {"mpv", "--no-config", "--vo=null", "--ao=null", "--really-quiet", file.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "mpv", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        return -1;
    }
    return wait_for_child(pid);
}

void BM_PlaybackCpuAgainstCommandLine(benchmark::State& state) {
    fixture();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double command_line = run_command_line();
        const double stack = run_ours();
        if (command_line <= 0 || stack <= 0) {
            state.SkipWithError("a player failed (is the mpv command line installed?)");
            break;
        }
        theirs += command_line;
        ours += stack;
    }
    state.counters["ours_cpu_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["mpv_cpu_s"] = benchmark::Counter(theirs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::error_code ignored;
    fs::remove_all(fixture().dir, ignored);
}
BENCHMARK(BM_PlaybackCpuAgainstCommandLine)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crv::mpv

BENCHMARK_MAIN();
