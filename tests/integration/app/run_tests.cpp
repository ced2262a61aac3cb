// The whole program under Xvfb: it starts, shows its layers over the video
// window and ends cleanly by every way a user ends it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/integration/app/program_fixture.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "tests/integration/app/x_screen.h"

namespace crv {
namespace {

using testing::Pixel;
using testing::ProcessResult;
using testing::centre_pixel;
using testing::window_of;

// libmpv's software renderer draws overlays exactly as composed.
constexpr const char* kPlayerOptions = "vo=gpu\ngpu-sw=yes\nao=null\n";
// Serves both as the signal that a test may act and as a step in the start-up order, so it must
// match the program's log text exactly, dash included.
constexpr const char* kRunning = "[FLOW] Running — about to enter run_main_loop";

class Run : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        configure_player(config_dir(), kPlayerOptions);
    }
    // Runs the program, does `while_running` once it has entered its main
    // loop, and returns how it ended.
    ProcessResult run_and(const std::function<void(pid_t)>& while_running,
                          const std::vector<std::string>& arguments = {}) {
        // The callback works while the program is alive. If the main loop is not reached in time,
        // the program is killed outright and `while_running` is skipped, so its checks do not add
        // misleading failures.
        return run(arguments, [&](pid_t child) {
            if (!wait_for_log(kRunning)) {
                ADD_FAILURE() << "the program never reached its main loop";
                kill(child, SIGKILL);
                return;
            }
            while_running(child);
        });
    }
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw. Callers test is_object() to tell that apart from real settings.
    nlohmann::json saved_settings() const {
        return nlohmann::json::parse(read_file(config_dir() / "settings.json"), nullptr, false);
    }
};

TEST_F(Run, StartsInOrderAndEndsOnSigtermWithTheGeometrySaved) {
    const ProcessResult result = run_and([](pid_t child) { kill(child, SIGTERM); });
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;

    const std::string log = read_file(log_file());
    std::size_t at = 0;
    // The marker that ends in "url=" and a newline matches only an empty address, as expected here
    // because no server has been saved.
    for (const char* line :
         {"[Main] Waiting for mpv window...", "[Main] Platform init ok",
          "[Main] Device profile: {", "[Main] [FLOW] calling CefInitialize...",
          "[Main] [FLOW] CefInitialize returned ok", "[Main] [FLOW] display-hidpi-scale=",
          "[Main] [FLOW] CreateBrowser(main) url=\n", "[Main] [FLOW] CreateBrowser(main) call returned",
          "[Main] [FLOW] crv_overlay_init(main_layer)", "[Main] [FLOW] crv_overlay_init returned",
          "[Main] [FLOW] starting", "[Main] Main browser loaded", kRunning,
          "[Main] [FLOW] run_main_loop returned — browsers drained, running teardown"}) {
        // Each search starts where the previous marker was found, so a marker that appears only
        // earlier in the log counts as missing. That is how the order is checked, not just the
        // presence.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << log;
        at = found;
    }

    const nlohmann::json settings = saved_settings();
    ASSERT_TRUE(settings.is_object()) << read_file(config_dir() / "settings.json");
    // The fallback values here and below are ones the check rejects, so a key missing from the
    // file fails just like a wrong value.
    EXPECT_GT(settings.value("windowWidth", 0), 0) << settings.dump();
    EXPECT_GT(settings.value("windowHeight", 0), 0) << settings.dump();
    EXPECT_GT(settings.value("windowLogicalWidth", 0), 0) << settings.dump();
    EXPECT_EQ(settings.value("windowMaximized", true), false) << settings.dump();
}

TEST_F(Run, ClosingThePlayerWindowEndsTheProgram) {
    const ProcessResult result = run_and([](pid_t child) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const std::optional<Window> window = window_of(display, child);
        ASSERT_TRUE(window.has_value());
        // Builds the close request a window manager sends when the user clicks the close button: a
        // WM_PROTOCOLS message carrying WM_DELETE_WINDOW. The program gets no signal in this test,
        // so it has to end because of its window.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = *window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window.
        XSendEvent(display, *window, False, NoEventMask, &close);
        // Xlib queues requests, and closing the display is what sends the event out here.
        XCloseDisplay(display);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(read_file(log_file()).find("MPV_EVENT_SHUTDOWN received"), std::string::npos);
    EXPECT_TRUE(saved_settings().is_object());
}

TEST_F(Run, AQuitWhileFullscreenKeepsTheLastNormalPlacement) {
    // Rewrites the mpv.conf made by SetUp with the same options plus fullscreen. It also
    // guarantees that the configuration directory exists for the settings file written next.
    configure_player(config_dir(), std::string(kPlayerOptions) + "fs=yes\n");
    // A known normal placement, saved before the start. If quitting stored the fullscreen size
    // instead, the width of 640 and logical height of 360 checked below would change.
    std::ofstream(config_dir() / "settings.json")
        << R"({"windowX": 20, "windowY": 30, "windowWidth": 640, "windowHeight": 360,
              "windowLogicalWidth": 640, "windowLogicalHeight": 360, "windowScale": 1.0})";
    const ProcessResult result = run_and([](pid_t child) { kill(child, SIGTERM); });
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    const nlohmann::json settings = saved_settings();
    EXPECT_EQ(settings.value("windowX", -1), 20) << settings.dump();
    EXPECT_EQ(settings.value("windowWidth", 0), 640) << settings.dump();
    EXPECT_EQ(settings.value("windowLogicalHeight", 0), 360) << settings.dump();
    EXPECT_EQ(settings.value("windowMaximized", true), false) << settings.dump();
}

TEST_F(Run, ASecondStartRaisesTheFirstAndAnotherConfigurationRunsAlongside) {
    const fs::path other = m_root / "other";
    configure_player(other, kPlayerOptions);
    ProcessResult second;
    ProcessResult alongside;
    const ProcessResult first = run_and([&](pid_t child) {
        // Runs to its end inside the callback, while the first program is still in its main loop.
        // Both use the same directories, which is what makes the second start find the first.
        second = run({});
        const fs::path other_log = other / "run.log";
        // A separate configuration directory makes this an independent program even though the
        // environment is the same. Its separate log keeps its start-up lines apart from those of
        // the first.
        alongside = run({"--config-dir", other.string(), "--log-file", other_log.string()},
                        [&](pid_t other_child) {
                            // wait_for_log reads only the default log, so this log is polled here,
                            // for about a minute (1200 waits of 50 ms). The signal is sent even
                            // after a timeout so that the nested run can end; the check after it
                            // reports the failure.
                            for (int i = 0; i < 1200 && read_file(other_log).find(kRunning) == std::string::npos; ++i) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            }
                            kill(other_child, SIGTERM);
                        });
        EXPECT_NE(read_file(other_log).find(kRunning), std::string::npos);
        kill(child, SIGTERM);
    });
    EXPECT_EQ(first.exit_code, 0) << first.standard_error;
    EXPECT_EQ(second.exit_code, 0) << second.standard_error;
    EXPECT_NE(second.standard_error.find("Signaled existing instance, exiting"), std::string::npos);
    // The second start must give up before it gets as far as waiting for a video window.
    EXPECT_EQ(second.standard_error.find("Waiting for mpv window"), std::string::npos);
    EXPECT_EQ(alongside.exit_code, 0) << alongside.standard_error;
    EXPECT_EQ(alongside.standard_error.find("Signaled existing instance"), std::string::npos);
}

TEST_F(Run, TheOverlayIsComposedOverTheVideoWindow) {
    std::optional<Pixel> seen;
    const ProcessResult result = run_and([&](pid_t child) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const std::optional<Window> window = window_of(display, child);
        ASSERT_TRUE(window.has_value());
        // libmpv draws the overlays with its next frame.
        for (int i = 0; i < 200; ++i) {
            seen = centre_pixel(display, *window);
            // A finished picture has a red of at least 154 (160 less the tolerance of 6), so it
            // always passes this threshold and ends the wait. Otherwise polling stops after 200
            // waits of 50 ms, about ten seconds, and the last pixel seen is judged below.
            if (seen && seen->red > 140) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XCloseDisplay(display);
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    // No pixel may have been read at all, and the comparisons below dereference it.
    ASSERT_TRUE(seen.has_value());
    // Premultiplied "over": the overlay's orange (alpha 0xA0) on the main
    // layer's blue (alpha 0xA0) on the start-up colour #101010.
    EXPECT_NEAR(seen->red, 160, 6);
    // Alpha 0xA0 is 160 of 255, so each layer lets 95/255 of what lies under it through. The
    // start-up colour's 16 is down to about 6 under the main layer and about 2 under both. The
    // tolerance of 6 accepts green from 109 to 121.
    EXPECT_NEAR(seen->green, 115, 6);
    EXPECT_NEAR(seen->blue, 74, 6);
}

// The program's Chromium (its child started with the DevTools pipe) with
// every process Chromium started, the browser process first.
std::vector<pid_t> chromium_of(pid_t program) {
    // The command line identifies the browser process, and its own descendants are then collected
    // from there. The result is empty when no descendant carries the switch, so callers check
    // before using it.
    for (pid_t pid : testing::descendants_of(program)) {
        if (testing::command_line_of(pid).find("--remote-debugging-pipe") != std::string::npos) {
            std::vector<pid_t> chromium = testing::descendants_of(pid);
            chromium.insert(chromium.begin(), pid);
            return chromium;
        }
    }
    return {};
}

int free_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero in the cleared address, which asks the kernel to choose a free one;
    // getsockname then reads back the choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

// The local addresses ("0100007F:2406") of the TCP sockets listening on
// `port`, over IPv4 and IPv6.
std::vector<std::string> listeners_on(int port) {
    char suffix[8];
    // The kernel's tables write ports as four upper-case hex digits: 9222 becomes ":2406". The
    // colon ties the match to the port part of the address.
    std::snprintf(suffix, sizeof(suffix), ":%04X", port);
    std::vector<std::string> found;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(read_file(table));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            // State 0A is a listening socket, so connections that merely use the port are passed
            // over. The heading line drops out here too, as its fourth word is "st".
            if (state == "0A" && local.ends_with(suffix)) {
                found.push_back(local);
            }
        }
    }
    return found;
}

// With Chromium and no saved server the main browser shows nothing to wait
// for: the connection screen having loaded means the program is up.
constexpr const char* kConnectionScreenLoaded = "OnLoadEnd name=overlay main=true code=200";

TEST_F(Run, ARemoteDebuggingPortListensOnLoopbackOnlyAndIsAnnounced) {
    // Must be set before run(), which copies the engine name into the program's environment.
    m_engine = "chromium";
    const int port = free_port();
    std::vector<std::string> listening;
    const ProcessResult result = run({"--remote-debug-port", std::to_string(port)}, [&](pid_t child) {
        EXPECT_TRUE(wait_for_log(kConnectionScreenLoaded));
        // Stops at the first listener found, or after about ten seconds. An empty list then fails
        // the comparison below.
        for (int i = 0; i < 200 && listening.empty(); ++i) {
            listening = listeners_on(port);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    char loopback[16];
    std::snprintf(loopback, sizeof(loopback), "0100007F:%04X", port);
    // Comparing the whole list also rules out a second listener: one on all addresses (00000000)
    // or on IPv6 would be an extra or different entry.
    EXPECT_EQ(listening, std::vector<std::string>{loopback});
    EXPECT_NE(read_file(log_file()).find("WARN    [CEF] Remote debugging listens on 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << read_file(log_file());
}

TEST_F(Run, AChromiumThatDiesEndsTheProgramWithAFailure) {
    m_engine = "chromium";
    const ProcessResult result = run({}, [&](pid_t child) {
        EXPECT_TRUE(wait_for_log(kConnectionScreenLoaded));
        // The process list is taken before the first kill. Once the browser process is gone its
        // children get a new parent and could no longer be found by descent from the program.
        const std::vector<pid_t> chromium = chromium_of(child);
        ASSERT_FALSE(chromium.empty());
        // Only Chromium is killed. The program itself gets no signal, so it must notice the loss
        // and end by itself.
        for (pid_t process : chromium) {
            kill(process, SIGKILL);
        }
    });
    // Exit code 1 sets this apart from the normal endings above, which return 0. The reason is
    // expected both on standard error and in the log file.
    EXPECT_EQ(result.exit_code, 1) << result.standard_error;
    EXPECT_NE(result.standard_error.find("[cef] Chromium ended unexpectedly"), std::string::npos)
        << result.standard_error;
    EXPECT_NE(read_file(log_file()).find("ERROR   [Main] The main browser closed by itself"), std::string::npos)
        << read_file(log_file());
}

}  // namespace
}  // namespace crv
