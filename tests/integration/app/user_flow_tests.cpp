// A newcomer's session with the whole program, driven like a user under
// Xvfb: Debian's Chromium draws the pages, real libmpv plays, the demo server
// serves. The connection screen shows; its address is typed with real X key
// presses; the demo web client finds the native shell and plays a video that
// is paused and sought with real clicks, made fullscreen with "F" and
// windowed again with another "F", the page back at the window's size; the
// page's Close button ends the program with the server saved.
//
// What the pages see comes from their console lines in the program's log
// (the demo client writes one "[Demo] ..." line per thing its host reports);
// what the user sees comes from the X server's pixels of the player's window.
// Screenshots of the steps and the logs are kept in user-flow/ beside this test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/app/demo_server.h"
#include "tests/integration/app/program_fixture.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "tests/integration/app/x_screen.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::Pixel;
using testing::ProcessResult;
using testing::Screenshot;

// libmpv's software renderer draws overlays exactly as composed; no sound card here.
constexpr const char* kPlayerOptions = "vo=gpu\ngpu-sw=yes\nao=null\n";

// The connection screen's page colour, the demo client's, and the border of a focused address field.
constexpr Pixel kConnectionPage{16, 16, 16};
constexpr Pixel kDemoPage{20, 24, 31};
constexpr Pixel kFocusedField{0, 164, 220};

// Generous: a loaded two-core machine runs Chromium, libmpv and the tests at once.
constexpr auto kLimit = 60s;

// The ends of the program and of its page, without reaping it: the runner does.
bool exited_within(pid_t child, std::chrono::milliseconds limit) {
    return wait_until(
        [&] {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == child;
        },
        limit);
}

int logo_pixels(const Screenshot& shot) { return shot.count(testing::is_logo_blue); }

// Strong colours, as in the test picture the video shows (and not in the pages' greys).
int vivid_pixels(const Screenshot& shot) {
    return shot.count([](const Pixel& p) {
        return std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue}) > 120;
    });
}

bool near(Pixel a, Pixel b, int tolerance = 4) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// "m:ss" as seconds; -1 for anything else.
int seconds_of(const std::string& clock) {
    const std::size_t colon = clock.find(':');
    if (colon == std::string::npos || colon == 0 || clock.size() != colon + 3) {
        return -1;
    }
    return std::stoi(clock.substr(0, colon)) * 60 + std::stoi(clock.substr(colon + 1));
}

class UserFlow : public ProgramTest {
protected:
    static void SetUpTestSuite() {
        ProgramTest::SetUpTestSuite();
        // libmpv makes and drops windows while it starts: a window gone
        // between listing and reading is no reason to end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_EQ(access("/usr/bin/chromium", X_OK), 0) << "Debian's Chromium is missing (scripts/install-deps)";
        ASSERT_EQ(access("/usr/bin/xdotool", X_OK), 0) << "xdotool is missing (scripts/install-deps)";
        m_engine = "chromium";
        configure_player(config_dir(), kPlayerOptions);
        std::ofstream(config_dir() / "settings.json")
            << R"({"windowX": 20, "windowY": 30, "windowWidth": 960, "windowHeight": 540,
                  "windowLogicalWidth": 960, "windowLogicalHeight": 540, "windowScale": 1.0})";
        fs::create_directories(USER_FLOW_SHOTS);
        m_server = std::make_unique<testing::DemoServer>(DEMO_MEDIA_CACHE, m_root / "demo-server.log");
        ASSERT_FALSE(m_server->address().empty()) << read_file(m_root / "demo-server.log");
    }

    void TearDown() override {
        if (m_x != nullptr) {
            XCloseDisplay(m_x);
        }
        m_server.reset();
        // Beside the screenshots, for whoever looks into a failure.
        std::error_code ignored;
        fs::copy_file(log_file(), fs::path(USER_FLOW_SHOTS) / "velinor-desktop.log",
                      fs::copy_options::overwrite_existing, ignored);
        fs::copy_file(m_root / "demo-server.log", fs::path(USER_FLOW_SHOTS) / "demo-server.log",
                      fs::copy_options::overwrite_existing, ignored);
        // Chromium's helper processes may still be writing to their profile
        // for a moment after the program ended.
        for (int i = 0; i < 100 && fs::exists(m_root); ++i) {
            if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
                std::this_thread::sleep_for(50ms);
            }
        }
        ProgramTest::TearDown();
    }

    // ---- what the pages say ----

    // The demo client's "[Demo] ..." console lines so far, without the prefix
    // and the source the log adds.
    std::vector<std::string> demo_lines() const {
        std::vector<std::string> lines;
        const std::string log = read_file(log_file());
        constexpr std::string_view kPrefix = "[JS] [Demo] ";
        for (std::size_t at = log.find(kPrefix); at != std::string::npos; at = log.find(kPrefix, at)) {
            at += kPrefix.size();
            const std::size_t end = log.find('\n', at);
            std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const std::size_t source = line.rfind(" (");
            lines.push_back(line.substr(0, source));
        }
        return lines;
    }

    std::size_t count_demo_line(const std::string& start) const {
        const std::vector<std::string> lines = demo_lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }));
    }

    // Waits until the demo client has said a line starting with `line` `times` times.
    ::testing::AssertionResult page_says(const std::string& line, std::size_t times = 1) const {
        if (wait_until([&] { return count_demo_line(line) >= times; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the page never said \"" << line << "\" (" << times
                                             << " times); it said:\n"
                                             << demo_said();
    }

    std::string demo_said() const {
        std::string text;
        for (const std::string& line : demo_lines()) {
            text += "  " + line + "\n";
        }
        return text;
    }

    // The positions the page showed, in seconds, from line `from` on.
    std::vector<int> positions(std::size_t from = 0) const {
        std::vector<int> seconds;
        const std::vector<std::string> lines = demo_lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].starts_with("position ")) {
                seconds.push_back(seconds_of(lines[i].substr(9)));
            }
        }
        return seconds;
    }

    ::testing::AssertionResult logged(const std::string& text) const {
        if (wait_for_log(text)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the log never said \"" << text << "\"";
    }

    // ---- what the user sees and does ----

    std::optional<Screenshot> look() const {
        return m_window ? testing::screenshot(m_x, *m_window) : std::nullopt;
    }

    // Waits until the player's window shows what `shows` wants, and keeps the
    // picture as user-flow/<name>.png either way.
    ::testing::AssertionResult sees(const std::string& name,
                                    const std::function<bool(const Screenshot&)>& shows) const {
        std::optional<Screenshot> last;
        const bool seen = wait_until([&] {
            last = look();
            return last && shows(*last);
        });
        testing::save_png(s_display->name(), *m_window, (fs::path(USER_FLOW_SHOTS) / (name + ".png")).string());
        if (seen) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << name << " never showed";
        if (last) {
            const Pixel corner = last->at(4, 4);
            failure << " (" << last->width << "x" << last->height << ", corner " << corner.red << ","
                    << corner.green << "," << corner.blue << ", logo pixels " << logo_pixels(*last)
                    << ", focused-field pixels " << last->count_near(kFocusedField, 12)
                    << ", vivid pixels " << vivid_pixels(*last) << ")";
        }
        return failure;
    }

    ::testing::AssertionResult press(const std::vector<std::string>& xdotool_arguments) const {
        const ProcessResult done = testing::run_process("/usr/bin/xdotool", xdotool_arguments);
        if (done.exit_code == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "xdotool failed: " << done.standard_error;
    }

    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    struct Controls {
        Box play_pause;
        Box seek;
        Box close;
    };

    // The video controls, from the page's "controls playPause=L,T,W,H seek=... close=..." line.
    std::optional<Controls> controls_shown() const {
        std::optional<Controls> found;
        wait_until([&] {
            for (const std::string& line : demo_lines()) {
                Controls c;
                if (std::sscanf(line.c_str(), "controls playPause=%d,%d,%d,%d seek=%d,%d,%d,%d close=%d,%d,%d,%d",
                                &c.play_pause.left, &c.play_pause.top, &c.play_pause.width, &c.play_pause.height,
                                &c.seek.left, &c.seek.top, &c.seek.width, &c.seek.height, &c.close.left,
                                &c.close.top, &c.close.width, &c.close.height) == 12) {
                    found = c;
                }
            }
            return found.has_value();
        });
        return found;
    }

    // A left click `along` the box's width, half way down.
    ::testing::AssertionResult click(const Box& box, double along) const {
        const int x = box.left + static_cast<int>(box.width * along);
        const int y = box.top + box.height / 2;
        return press({"mousemove", "--window", std::to_string(*m_window), std::to_string(x), std::to_string(y),
                      "click", "1"});
    }

    // True once the page has said no new "size" for two seconds.
    ::testing::AssertionResult layout_settled() const {
        std::size_t sizes = count_demo_line("size ");
        auto changed = std::chrono::steady_clock::now();
        if (wait_until([&] {
                const std::size_t now = count_demo_line("size ");
                if (now != sizes) {
                    sizes = now;
                    changed = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - changed >= 2s;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the page's layout never settled; it said:\n"
                                             << demo_said();
    }

    // The size the page reported last, from its "size WxH" lines.
    std::optional<std::pair<int, int>> last_page_size() const {
        std::optional<std::pair<int, int>> size;
        for (const std::string& line : demo_lines()) {
            int width = 0;
            int height = 0;
            if (std::sscanf(line.c_str(), "size %dx%d", &width, &height) == 2) {
                size = std::pair{width, height};
            }
        }
        return size;
    }

    std::optional<std::pair<int, int>> window_size() const {
        XWindowAttributes attributes{};
        if (!m_window || XGetWindowAttributes(m_x, *m_window, &attributes) == 0) {
            return std::nullopt;
        }
        return std::pair{attributes.width, attributes.height};
    }

    std::pair<int, int> screen_size() const {
        return {DisplayWidth(m_x, DefaultScreen(m_x)), DisplayHeight(m_x, DefaultScreen(m_x))};
    }

    // The whole session up to the close; false at the first step that failed.
    bool drive(pid_t child);

    std::unique_ptr<testing::DemoServer> m_server;
    Display* m_x = nullptr;
    std::optional<Window> m_window;
};

// Records a failed step; true when it passed.
bool passed(const ::testing::AssertionResult& step) {
    if (!step) {
        ADD_FAILURE() << step.message();
    }
    return static_cast<bool>(step);
}

bool UserFlow::drive(pid_t child) {
    const std::string& address = m_server->address();

    // The connection screen: its page colour and the logo over libmpv's
    // window, the address field focused.
    if (!passed(logged("CefLayer::OnLoadEnd name=overlay main=true code=200 url=app://resources/overlay.html"))) {
        return false;
    }
    m_x = XOpenDisplay(nullptr);
    if (m_x == nullptr || !wait_until([&] { return (m_window = testing::window_of(m_x, child)).has_value(); })) {
        ADD_FAILURE() << "the player's window never showed";
        return false;
    }
    if (!passed(sees("1-connection-screen", [](const Screenshot& shot) {
            return near(shot.at(4, 4), kConnectionPage) &&
                   near(shot.at(shot.width - 5, shot.height - 5), kConnectionPage) && logo_pixels(shot) > 3000 &&
                   shot.count_near(kFocusedField, 12) > 200;
        }))) {
        return false;
    }

    // The demo server's address, typed and sent with Enter: the check
    // passes, the web client loads in the main layer and the connection
    // screen fades away.
    if (!passed(press({"type", "--delay", "50", address})) || !passed(press({"key", "Return"})) ||
        !passed(logged("[JS] Server connectivity check passed")) ||
        !passed(logged("CefLayer::OnLoadEnd name=web main=true code=200 url=" + address + "/web/")) ||
        !passed(logged("Overlay: dismissOverlay")) ||
        !passed(page_says("native shell: Velinor Desktop 0.1.0-dev on ")) ||
        !passed(page_says("ready, 2 items")) || !passed(sees("2-demo-client", [](const Screenshot& shot) {
            // The connection screen's colour is gone with it.
            return near(shot.at(4, shot.height - 5), kDemoPage) && near(shot.at(shot.width - 5, 4), kDemoPage) &&
                   shot.count_near(kConnectionPage, 2) < 1000;
        }))) {
        return false;
    }

    // Enter plays the item the page has chosen: libmpv plays, the page hears
    // "playing" and the position as it advances, the video shows through.
    if (!passed(press({"key", "Return"})) || !passed(page_says("loading Test Pattern")) ||
        !passed(page_says("playing Test Pattern")) ||
        !passed(::testing::AssertionResult(wait_until([&] {
                    const std::vector<int> seen = positions();
                    return !seen.empty() && seen.back() >= 1;
                }))
                << "the position never advanced; the page said:\n"
                << demo_said()) ||
        !passed(sees("3-playing", [](const Screenshot& shot) {
            return vivid_pixels(shot) > shot.width * shot.height / 5;
        }))) {
        return false;
    }

    // The controls, clicked where the page says they are (CSS pixels are the
    // window's at scale 1). The pause button pauses and plays again, each
    // time libmpv's answer reaches the page.
    const std::optional<Controls> controls = controls_shown();
    if (!controls) {
        ADD_FAILURE() << "the page never said where its controls are; it said:\n"
                      << demo_said();
        return false;
    }
    const std::size_t paused = count_demo_line("paused");
    const std::size_t playing = count_demo_line("playing Test Pattern");
    if (!passed(click(controls->play_pause, 0.5)) || !passed(page_says("paused", paused + 1)) ||
        !passed(click(controls->play_pause, 0.5)) || !passed(page_says("playing Test Pattern", playing + 1))) {
        return false;
    }

    // A click on the position bar three quarters along, then near its start:
    // the page shows where libmpv went each time.
    std::size_t from = demo_lines().size();
    if (!passed(click(controls->seek, 0.75)) ||
        !passed(::testing::AssertionResult(wait_until([&] {
                    const std::vector<int> seen = positions(from);
                    return !seen.empty() && seen.back() >= 14;
                }))
                << "no seek to 0:15; the page said:\n"
                << demo_said())) {
        return false;
    }
    from = demo_lines().size();
    if (!passed(click(controls->seek, 0.1)) ||
        !passed(::testing::AssertionResult(wait_until([&] {
                    const std::vector<int> seen = positions(from);
                    return !seen.empty() && seen.back() <= 4;
                }))
                << "no seek back to 0:02; the page said:\n"
                << demo_said())) {
        return false;
    }

    // The window's own size, to come back to after fullscreen.
    const std::optional<std::pair<int, int>> windowed_size = window_size();
    if (!windowed_size || windowed_size == std::optional(screen_size())) {
        ADD_FAILURE() << "the window should start smaller than the screen";
        return false;
    }

    // "F" while the video plays: the window fills the screen and the page
    // hears of it. The page's layout is left to settle (no new size for two
    // seconds) before its latest one is clicked on.
    if (!passed(press({"key", "f"})) ||
        !passed(::testing::AssertionResult(wait_until([&] {
                    return window_size() == std::optional(screen_size());
                }))
                << "the window never filled the screen") ||
        !passed(page_says("fullscreen on")) || !passed(layout_settled()) ||
        !passed(sees("4-fullscreen", [](const Screenshot& shot) {
            return vivid_pixels(shot) > shot.width * shot.height / 5;
        }))) {
        return false;
    }

    // "F" again leaves fullscreen: the window goes back to its own size and
    // so does the page, whose last reported size is the window's (a page
    // left at the screen's size would hang past the window's edges).
    if (!passed(press({"key", "f"})) ||
        !passed(::testing::AssertionResult(wait_until([&] { return window_size() == windowed_size; }))
                << "the window never went back to " << windowed_size->first << "x" << windowed_size->second) ||
        !passed(page_says("fullscreen off")) || !passed(layout_settled()) ||
        !passed(::testing::AssertionResult(last_page_size() == windowed_size)
                << "the page stayed at another size than the window's " << windowed_size->first << "x"
                << windowed_size->second << "; it said:\n"
                << demo_said()) ||
        !passed(sees("5-windowed-again", [](const Screenshot& shot) {
            return vivid_pixels(shot) > shot.width * shot.height / 5;
        }))) {
        return false;
    }

    // The page's Close button, where the page laid it out last, closes the
    // window: the program ends by itself.
    if (!passed(click(controls_shown()->close, 0.5)) || !passed(page_says("closing the window"))) {
        return false;
    }
    return passed(::testing::AssertionResult(exited_within(child, kLimit)) << "the program did not end");
}

TEST_F(UserFlow, ConnectsToTheDemoServerPlaysAVideoAndEndsFromThePage) {
    const ProcessResult result = run({}, [&](pid_t child) {
        if (!drive(child)) {
            kill(child, SIGTERM);
            if (!exited_within(child, kLimit)) {
                kill(child, SIGKILL);
            }
        }
    });
    EXPECT_EQ(result.exit_code, 0);
    const nlohmann::json settings =
        nlohmann::json::parse(read_file(config_dir() / "settings.json"), nullptr, false);
    EXPECT_EQ(settings.value("serverUrl", ""), m_server->address()) << settings.dump();
}

}  // namespace
}  // namespace crv
