// The program itself with the chromium engine on the current X display, in a
// fresh set of per-user directories, the way the start-up and idle
// benchmarks run it; and libmpv's own window as their baseline.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace crv::bench {

using Clock = std::chrono::steady_clock;

// Where the player's window opens, in both the program and the baseline.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 540;

// A child process ended by SIGTERM (SIGKILL after a grace time) when dropped.
class Child {
public:
    Child() = default;
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    void stop();
    // Stops the child held so far and holds `pid` instead.
    void reset(pid_t pid) {
        stop();
        m_pid = pid;
    }

private:
    pid_t m_pid = -1;
};

// How a run is set up: its window, the saved server (none: the connection
// screen stays), the player's outputs and the log filter.
struct ProgramSetup {
    int width = kWindowWidth;
    int height = kWindowHeight;
    std::string server_url;
    std::string player_options = "vo=gpu\ngpu-sw=yes\nao=null\n";
    std::string log_level;
};

// What a saved server answers the program's connection check with (its
// public system info); nothing for any other request.
std::optional<crv::test::HttpResponse> server_check_answer(const crv::test::HttpRequest& request);

// Runs the program of this build, or the one VELINOR_BENCH_PROGRAM names.
class ProgramRun {
public:
    explicit ProgramRun(ProgramSetup setup = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program; false when it could not be started.
    bool start();
    // Waits until the player's window shows the connection screen with its
    // logo, and says when that was first seen.
    std::optional<Clock::time_point> wait_for_connection_screen(std::chrono::milliseconds limit);
    // Waits until at least `count` pixels of the player's window show the
    // colour 0xRRGGBB (give or take a little).
    bool wait_for_colour(int rgb, int count, std::chrono::milliseconds limit);
    pid_t pid() const { return m_child.pid(); }
    // The player's window, once it exists.
    std::optional<Window> window();
    Display* display() const { return m_display; }
    std::filesystem::path log_file() const;

private:
    ProgramSetup m_setup;
    std::filesystem::path m_root;
    Child m_child;
    Display* m_display = nullptr;
};

// Starts a program with its output thrown away; -1 when it could not.
pid_t start_quietly(const std::vector<std::string>& arguments);

// libmpv's command line showing an empty window with the program's outputs;
// says when the window became viewable.
std::optional<Clock::time_point> player_window_shown(Child& player, std::chrono::milliseconds limit);

}  // namespace crv::bench
