// The desktop's media controls and media keys, as a real MPRIS client
// (playerctl) sees and drives the whole program: Debian's Chromium shows the
// demo server's web client, real libmpv plays, and the program and
// playerctl share a session bus of the test's own.
//
// The player is listed only while something is loaded: not before the demo
// video plays, and not once playback has stopped, so the media keys go to
// other players then. Calls with hostile arguments from another client on
// the bus leave it playing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/app/demo_server.h"
#include "tests/integration/app/program_fixture.h"
#include "tests/integration/linux/private_bus.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;

constexpr const char* kPlayer = "velinor_desktop";
constexpr const char* kSetProperty = "org.freedesktop.DBus.Properties.Set";

class MediaKeys : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (access("/usr/bin/chromium", X_OK) != 0) {
            GTEST_SKIP() << "Debian's Chromium is not installed (scripts/install-deps)";
        }
        ASSERT_EQ(access("/usr/bin/playerctl", X_OK), 0) << "playerctl is missing (scripts/install-deps)";
        ASSERT_EQ(access("/usr/bin/xdotool", X_OK), 0) << "xdotool is missing (scripts/install-deps)";
        m_bus = std::make_unique<testing::PrivateBus>();
        ASSERT_FALSE(m_bus->address().empty()) << "dbus-daemon did not start";
        m_server = std::make_unique<testing::DemoServer>(DEMO_MEDIA_CACHE, m_root / "demo-server.log");
        ASSERT_FALSE(m_server->address().empty()) << read_file(m_root / "demo-server.log");
        m_engine = "chromium";
        configure_player(config_dir(), "vo=x11\nao=null\n");
        // A saved server: the program goes straight to the demo client.
        std::ofstream(config_dir() / "settings.json") << R"({"serverUrl": ")" << m_server->address() << R"("})";
    }

    void TearDown() override {
        m_server.reset();
        m_bus.reset();
        // Chromium's helpers may still write to their profile for a moment.
        std::error_code ignored;
        for (int i = 0; i < 100 && fs::exists(m_root); ++i) {
            if (fs::remove_all(m_root, ignored) == static_cast<std::uintmax_t>(-1)) {
                std::this_thread::sleep_for(50ms);
            }
        }
        ProgramTest::TearDown();
    }

    testing::Environment bus_environment() const {
        testing::Environment variables = environment();
        variables["DBUS_SESSION_BUS_ADDRESS"] = m_bus->address();
        return variables;
    }

    // playerctl's output without the closing line feed.
    std::string playerctl(const std::vector<std::string>& arguments) const {
        const ProcessResult done = testing::run_process("/usr/bin/playerctl", arguments, bus_environment());
        std::string text = done.standard_output;
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }

    std::string ask(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{"--player", kPlayer};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return playerctl(all);
    }

    // Calls the player's object: `call` is the member, then its arguments
    // as dbus-send writes them.
    void bus_call(const std::vector<std::string>& call) const {
        std::vector<std::string> arguments{"--bus=" + m_bus->address(), "--print-reply",
                                           std::string("--dest=org.mpris.MediaPlayer2.") + kPlayer,
                                           "/org/mpris/MediaPlayer2"};
        arguments.insert(arguments.end(), call.begin(), call.end());
        const ProcessResult answer = testing::run_process("/usr/bin/dbus-send", arguments, bus_environment());
        // Answered, with a return or a refusal of the object's own.
        EXPECT_TRUE(answer.exit_code == 0 ||
                    answer.standard_error.find("Error org.freedesktop.DBus.Error.NotSupported") != std::string::npos ||
                    answer.standard_error.find("Error org.freedesktop.DBus.Error.InvalidArgs") != std::string::npos)
            << call.front() << ": " << answer.standard_error;
    }

    bool listed() const { return playerctl({"--list-all"}).find(kPlayer) != std::string::npos; }

    // Waits until `ask(arguments)` answers `expected`.
    ::testing::AssertionResult answers(const std::vector<std::string>& arguments, const std::string& expected) const {
        std::string last;
        if (wait_until([&] { return (last = ask(arguments)) == expected; }, 30s)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "playerctl " << arguments.front() << " said \"" << last
                                             << "\", not \"" << expected << "\"";
    }

    ::testing::AssertionResult page_says(const std::string& line, std::size_t times = 1) const {
        const auto count = [&] {
            const std::string log = read_file(log_file());
            std::size_t seen = 0;
            for (std::size_t at = log.find("[Demo] " + line); at != std::string::npos;
                 at = log.find("[Demo] " + line, at + 1)) {
                ++seen;
            }
            return seen;
        };
        if (wait_until([&] { return count() >= times; })) {
            return ::testing::AssertionSuccess();
        }
        const std::string log = read_file(log_file());
        return ::testing::AssertionFailure() << "the page never said \"" << line << "\" " << times
                                             << " times; the log ends:\n"
                                             << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }

    bool drive();

    std::unique_ptr<testing::PrivateBus> m_bus;
    std::unique_ptr<testing::DemoServer> m_server;
};

bool passed(const ::testing::AssertionResult& step) {
    if (!step) {
        ADD_FAILURE() << step.message();
    }
    return static_cast<bool>(step);
}

bool MediaKeys::drive() {
    // The demo client is up and nothing plays: the media keys are not ours.
    if (!passed(page_says("ready, 2 items")) ||
        !passed(::testing::AssertionResult(wait_for_log("Overlay: dismissOverlay")) << "the overlay stayed") ||
        !passed(::testing::AssertionResult(wait_for_log("[MPRIS] Initialized")) << "the media session never started")) {
        return false;
    }
    if (listed()) {
        ADD_FAILURE() << "listed with nothing loaded";
        return false;
    }

    // Enter plays the video the page has chosen: the player appears,
    // playing, with the item's title and length.
    if (!passed(::testing::AssertionResult(
            testing::run_process("/usr/bin/xdotool", {"key", "Return"}).exit_code == 0)) ||
        !passed(page_says("playing Test Pattern")) ||
        !passed(::testing::AssertionResult(wait_until([&] { return listed(); }, 30s)) << "never listed") ||
        !passed(answers({"status"}, "Playing")) ||
        !passed(answers({"metadata", "--format", "{{title}} {{duration(mpris:length)}}"}, "Test Pattern 0:20"))) {
        return false;
    }
    const std::string position = ask({"position"});
    EXPECT_GT(std::atof(position.c_str()), 0.0) << "position " << position;

    // Play-pause reaches the player, and the page hears of it from there.
    if (!passed(::testing::AssertionResult(ask({"play-pause"}).empty())) || !passed(page_says("paused")) ||
        !passed(answers({"status"}, "Paused")) || !passed(::testing::AssertionResult(ask({"play-pause"}).empty())) ||
        !passed(page_says("playing Test Pattern", 2)) || !passed(answers({"status"}, "Playing"))) {
        return false;
    }

    // Next goes to the page, which plays what follows in its queue: the
    // music track, with its artist, album and cover art.
    ask({"next"});
    if (!passed(page_says("playing Sine in C")) ||
        !passed(answers({"metadata", "--format", "{{title}}|{{artist}}|{{album}}"},
                        "Sine in C|The Test Tones|Calibration"))) {
        return false;
    }
    std::string art;
    wait_until([&] { return (art = ask({"metadata", "mpris:artUrl"})).starts_with("file://"); }, 30s);
    EXPECT_TRUE(art.starts_with("file://" + (m_root / "cache").string())) << "art URL " << art;
    EXPECT_TRUE(fs::file_size(art.substr(7)) > 0) << art;

    // Any client on the bus may send anything: offsets and positions at
    // the ends of their range, rates and volumes that are no numbers, a
    // stale track, an address. The player plays on, its state sound.
    const std::string player = "org.mpris.MediaPlayer2.Player";
    for (const std::vector<std::string>& call : {
             std::vector<std::string>{player + ".Seek", "int64:-9223372036854775808"},
             std::vector<std::string>{player + ".Seek", "int64:-9223372036854775807"},
             std::vector<std::string>{player + ".SetPosition", "objpath:/org/stale/track", "int64:9223372036854775807"},
             std::vector<std::string>{player + ".OpenUri", "string:file:///etc/passwd"},
             std::vector<std::string>{kSetProperty, "string:" + player, "string:Rate", "variant:double:nan"},
             std::vector<std::string>{kSetProperty, "string:" + player, "string:Rate", "variant:double:-inf"},
             std::vector<std::string>{kSetProperty, "string:" + player, "string:Volume", "variant:double:nan"},
             std::vector<std::string>{kSetProperty, "string:" + player, "string:Volume", "variant:double:inf"},
             std::vector<std::string>{kSetProperty, "string:" + player, "string:Volume", "variant:double:-1e308"},
         }) {
        bus_call(call);
    }
    if (!passed(answers({"status"}, "Playing")) || !passed(answers({"metadata", "title"}, "Sine in C"))) {
        return false;
    }
    const double volume = std::atof(ask({"volume"}).c_str());
    EXPECT_TRUE(volume >= 0.0 && volume <= 1.0) << "volume " << volume;
    const double at = std::atof(ask({"position"}).c_str());
    EXPECT_TRUE(at >= 0.0 && at < 60.0) << "position " << at;

    // Stopped: the player leaves the bus.
    ask({"stop"});
    if (!passed(page_says("stopped")) ||
        !passed(::testing::AssertionResult(wait_until([&] { return !listed(); }, 30s)) << "still listed")) {
        return false;
    }
    EXPECT_FALSE(fs::exists(art.substr(7))) << "the cover art outlived the item";
    return true;
}

TEST_F(MediaKeys, PlayerctlSeesAndDrivesThePlaybackAndOnlyWhileSomethingIsLoaded) {
    const ProcessResult result = testing::run_process(VELINOR_DESKTOP_PATH, {}, bus_environment(), [&](pid_t child) {
        drive();
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
}

}  // namespace
}  // namespace crv
