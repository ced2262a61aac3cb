/*
 * Starts programs as child processes with their output discarded, then polls the X display until a
 * window shows what a benchmark is timing. A ProgramRun writes its settings into a temporary
 * directory when constructed, start() points the program at that directory through environment
 * variables, and the wait methods take screenshots of its window. The X server must be up before
 * construction, because the constructor opens the display, and start() must come before the waits.
 * Child owns the pid; ending it also reaps it, so no zombie is left behind.
 */
#include "bench/chromium/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/integration/app/x_screen.h"

extern char** environ;

namespace crv::bench {

namespace fs = std::filesystem;

namespace {

// Polls with WNOHANG so the wait can time out. A true result means the child has also been reaped,
// so its pid must not be signalled or waited for again. The status is checked at least once, even
// with a zero limit.
bool exited(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
}

// Runs a program found through PATH with this process's environment plus `changes`, and returns
// its pid or -1. Other inherited variables, DISPLAY among them, reach the child.
pid_t spawn(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        // The caller's own VELINOR_ variables are dropped so they can't alter the measured
        // program; those in `changes` are added afterwards and do get through. Splitting at the
        // first equals sign keeps later ones in the value: A=b=c becomes A with b=c.
        if (equals != std::string::npos && !text.starts_with("VELINOR_")) {
            environment[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        environment[name] = value;
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : environment) {
        texts.push_back(name + "=" + value);
    }
    // Pointers are taken only once `texts` is complete, since a push_back that reallocates would
    // move the strings and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& text : texts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so zero means success.
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

}  // namespace

std::optional<crv::test::HttpResponse> server_check_answer(const crv::test::HttpRequest& request) {
    // A prefix match also accepts a query string after the path. The empty result lets a caller's
    // handler go on to its own pages.
    if (!request.target.starts_with("/System/Info/Public")) {
        return std::nullopt;
    }
    return crv::test::HttpResponse{200, {{"Content-Type", "application/json"}}, R"({"Id":"bench-server"})"};
}

pid_t start_quietly(const std::vector<std::string>& arguments) { return spawn(arguments, {}); }

void Child::stop() {
    // The guard matters beyond saving work: kill() with 0 signals the caller's process group, and
    // with -1 every process it may signal.
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    if (!exited(m_pid, std::chrono::seconds(30))) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Makes a second stop harmless, such as the destructor running after an explicit stop().
    m_pid = -1;
}

ProgramRun::ProgramRun(ProgramSetup setup) : m_setup(std::move(setup)) {
    // A writable array, because mkdtemp replaces the X characters in place. If it fails, m_root
    // stays empty and start() returns false.
    char pattern[] = "/tmp/crv-bench-program-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return;
    }
    m_root = pattern;
    for (const char* sub : {"home", "config", "state", "cache", "runtime"}) {
        fs::create_directory(m_root / sub);
    }
    // The XDG specification requires the runtime directory to be accessible to its owner alone.
    fs::permissions(m_root / "runtime", fs::perms::owner_all);
    const fs::path config = m_root / "config" / "velinor-desktop";
    fs::create_directories(config / "mpv");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program can start.
    std::ofstream(config / "mpv" / "mpv.conf") << m_setup.player_options;
    nlohmann::json settings{{"windowX", 0},
                            {"windowY", 0},
                            {"windowWidth", m_setup.width},
                            {"windowHeight", m_setup.height},
                            {"windowLogicalWidth", m_setup.width},
                            {"windowLogicalHeight", m_setup.height},
                            {"windowScale", 1.0}};
    if (!m_setup.server_url.empty()) {
        settings["serverUrl"] = m_setup.server_url;
    }
    std::ofstream(config / "settings.json") << settings.dump();
    m_display = XOpenDisplay(nullptr);
}

ProgramRun::~ProgramRun() {
    // Stopped explicitly because m_child's own destructor runs only after this body, when the
    // directories would already have been deleted under a running program.
    m_child.stop();
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
    // Chromium's helpers may still be writing to their profile for a moment.
    std::error_code ignored;
    // Up to 100 tries with 50 ms pauses give the removal about five seconds before it is given up.
    for (int i = 0; i < 100 && !m_root.empty() && fs::exists(m_root); ++i) {
        if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

bool ProgramRun::start() {
    if (m_root.empty() || m_display == nullptr) {
        return false;
    }
    // Another build of the program (one before a change) may be measured
    // against the same baselines.
    const char* other = std::getenv("VELINOR_BENCH_PROGRAM");
    // An empty variable counts as unset and falls back to this build's program.
    std::vector<std::string> arguments{other != nullptr && *other != '\0' ? other : VELINOR_DESKTOP_PATH};
    if (!m_setup.log_level.empty()) {
        arguments.push_back("--log-level=" + m_setup.log_level);
    }
    const pid_t pid = spawn(arguments, {
                                           {"HOME", (m_root / "home").string()},
                                           {"XDG_CONFIG_HOME", (m_root / "config").string()},
                                           {"XDG_STATE_HOME", (m_root / "state").string()},
                                           {"XDG_CACHE_HOME", (m_root / "cache").string()},
                                           {"XDG_RUNTIME_DIR", (m_root / "runtime").string()},
                                           {"VELINOR_CEF_ENGINE", "chromium"},
                                       });
    // Any program from an earlier start() is stopped here, after the new one has been spawned. A
    // failed spawn stores -1, which leaves nothing to stop.
    m_child.reset(pid);
    return pid > 0;
}

std::filesystem::path ProgramRun::log_file() const {
    return m_root / "state" / "velinor-desktop" / "Logs" / "velinor-desktop.log";
}

std::optional<Window> ProgramRun::window() { return testing::window_of(m_display, m_child.pid()); }

bool ProgramRun::wait_for_colour(int rgb, int count, std::chrono::milliseconds limit) {
    // Splits 0xRRGGBB into channels: 0x20252b gives 32, 37 and 43.
    const testing::Pixel colour{rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF};
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // The window is looked up again on each pass, so one that is replaced while the program
        // starts is still found.
        if (const auto shown = window()) {
            const auto shot = testing::screenshot(m_display, *shown);
            if (shot && shot->count_near(colour, 12) >= count) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::optional<Clock::time_point> ProgramRun::wait_for_connection_screen(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Kept once found, so later passes spend their time on screenshots only. The short 5 ms pause
    // keeps the returned time close to the real first appearance.
    std::optional<Window> window;
    while (Clock::now() < deadline) {
        if (!window) {
            window = testing::window_of(m_display, m_child.pid());
        }
        if (window) {
            // A logo 115 pixels square covers 13225 pixels, so the threshold of 3000 is met by
            // less than a quarter of it being blue.
            const auto shot = testing::screenshot(m_display, *window);
            // The logo is about 115 pixels square on this window.
            if (shot && shot->count(testing::is_logo_blue) > 3000) {
                return Clock::now();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

std::optional<Clock::time_point> player_window_shown(Child& player, std::chrono::milliseconds limit) {
    const std::string geometry = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    const pid_t pid = spawn({"mpv", "--no-config", "--idle=yes", "--force-window=yes", "--vo=gpu",
                             "--gpu-sw=yes", "--ao=null", "--geometry=" + geometry},
                            {});
    // Handed over before the wait, so the caller's Child ends the player even when the window
    // never appears. If the display can't be opened, `player` is left untouched.
    player.reset(pid);
    std::optional<Clock::time_point> shown;
    const auto deadline = Clock::now() + limit;
    while (pid > 0 && !shown && Clock::now() < deadline) {
        const std::optional<Window> window = testing::window_of(display, pid);
        XWindowAttributes attributes{};
        // Finding the window is not enough: IsViewable means that it and all its ancestors are
        // mapped. A zero return means the attributes could not be read, and the loop tries again.
        if (window && XGetWindowAttributes(display, *window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            shown = Clock::now();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    XCloseDisplay(display);
    return shown;
}

}  // namespace crv::bench
