// The program itself with the chromium engine on the current X display, in a
// fresh set of per-user directories, the way the start-up and idle
// benchmarks run it; and libmpv's own window as their baseline.
#pragma once

#include <sys/types.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <optional>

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

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program; false when it could not be started.
    bool start();
    // Waits until the player's window shows the connection screen with its
    // logo, and says when that was first seen.
    std::optional<Clock::time_point> wait_for_connection_screen(std::chrono::milliseconds limit);
    pid_t pid() const { return m_child.pid(); }

private:
    std::filesystem::path m_root;
    Child m_child;
    Display* m_display = nullptr;
};

// libmpv's command line showing an empty window with the program's outputs;
// says when the window became viewable.
std::optional<Clock::time_point> player_window_shown(Child& player, std::chrono::milliseconds limit);

}  // namespace crv::bench
