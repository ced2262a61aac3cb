// Sleep inhibition through the desktop, against a screen saver and a logind
// of the test's own on a private bus (standing in for both the session and
// the system bus): what each playback level holds, and the X screen-saver
// suspension when the desktop has no screen saver service.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux/desktop_inhibit.h"
#include "linux/sleep_inhibit.h"
#include "tests/integration/linux/private_bus.h"
#include "tests/support/scoped_env.h"
#include "tests/support/xvfb_display.h"

namespace crv::linux_platform {
namespace {

using namespace std::chrono_literals;
using platform_abi::SleepInhibit;

// The screen saver and logind, recording what they are asked. logind hands
// out the write end of a pipe per lock; the lock ends when that end closes.
class FakeDesktop {
public:
    // The objects are added before their names are requested, so a caller that sees a name also
    // finds its object. The thread starts last: from then until the join in the destructor, the
    // bus connection belongs to it. If the bus cannot be started, ready() stays false and there is
    // no thread.
    FakeDesktop(const std::string& address, bool with_screensaver) {
        sd_bus_new(&m_bus);
        sd_bus_set_address(m_bus, address.c_str());
        // Makes the connection introduce itself to the bus daemon, which it must do before it can
        // own names there.
        sd_bus_set_bus_client(m_bus, 1);
        if (sd_bus_start(m_bus) < 0) {
            return;
        }
        if (with_screensaver) {
            sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                     kScreenSaver, this);
            sd_bus_request_name(m_bus, "org.freedesktop.ScreenSaver", 0);
        }
        sd_bus_add_object_vtable(m_bus, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 kLogind, this);
        m_ready = sd_bus_request_name(m_bus, "org.freedesktop.login1", 0) >= 0;
        m_thread = std::thread([this] { serve(); });
    }

    // The thread is joined before the locks and the bus are closed, since it uses both without a
    // mutex. It notices m_stop after at most one 20 ms wait, and locks still held are closed here.
    ~FakeDesktop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (const int fd : m_locks) {
            close(fd);
        }
        sd_bus_flush_close_unref(m_bus);
    }

    bool ready() const { return m_ready; }

    std::vector<std::string> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    void serve() {
        while (!m_stop) {
            // sd_bus_process handles one step per call and returns a positive number while there
            // was something to do, so the queue is drained before waiting.
            while (sd_bus_process(m_bus, nullptr) > 0) {
            }
            // The timeout is in microseconds, so this waits 20 ms at most. The limit is needed
            // because a closed pipe does not wake the bus, and released locks are found by the
            // polling below.
            sd_bus_wait(m_bus, 20'000);
            for (auto it = m_locks.begin(); it != m_locks.end();) {
                // No events are requested because poll reports POLLHUP regardless. The read end
                // gets it once every copy of the write end is closed.
                pollfd hang_up{*it, 0, 0};
                if (poll(&hang_up, 1, 0) > 0 && (hang_up.revents & POLLHUP) != 0) {
                    close(*it);
                    it = m_locks.erase(it);
                    record("logind released");
                } else {
                    ++it;
                }
            }
        }
    }

    static int inhibit_screen(sd_bus_message* m, void* self, sd_bus_error*) {
        const char* application = nullptr;
        const char* reason = nullptr;
        sd_bus_message_read(m, "ss", &application, &reason);
        auto* fake = static_cast<FakeDesktop*>(self);
        fake->record(std::string("screen Inhibit ") + application + ": " + reason);
        // Cookies count up from 1, and the latest is kept to be compared in uninhibit_screen.
        return sd_bus_reply_method_return(m, "u", ++fake->m_cookie);
    }

    static int uninhibit_screen(sd_bus_message* m, void* self, sd_bus_error*) {
        std::uint32_t cookie = 0;
        sd_bus_message_read(m, "u", &cookie);
        auto* fake = static_cast<FakeDesktop*>(self);
        // A cookie other than the latest is recorded under different words, so the comparison of
        // calls in the test fails.
        fake->record(cookie == fake->m_cookie ? "screen UnInhibit" : "screen UnInhibit of a stranger");
        return sd_bus_reply_method_return(m, "");
    }

    static int inhibit_system(sd_bus_message* m, void* self, sd_bus_error*) {
        const char* what = nullptr;
        const char* who = nullptr;
        const char* why = nullptr;
        const char* mode = nullptr;
        sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
        auto* fake = static_cast<FakeDesktop*>(self);
        fake->record(std::string("logind Inhibit ") + what + " " + mode + " by " + who);
        int ends[2];
        if (pipe(ends) != 0) {
            return -errno;
        }
        // The read end stays here, and serve() watches it for the hang-up that marks the release.
        fake->m_locks.push_back(ends[0]);
        // The message takes its own duplicate of the descriptor, so the local write end can be
        // closed right after. Left open, it would hold the pipe and the release would never be
        // seen.
        const int replied = sd_bus_reply_method_return(m, "h", ends[1]);
        close(ends[1]);
        return replied;
    }

    // The handlers are static, and the `this` given when the table was added reaches them as
    // `self`. The unprivileged flag lets a caller without special rights use the methods.
    static inline const sd_bus_vtable kScreenSaver[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ss", "u", inhibit_screen, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("UnInhibit", "u", "", uninhibit_screen, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };
    static inline const sd_bus_vtable kLogind[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", inhibit_system, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    sd_bus* m_bus = nullptr;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::uint32_t m_cookie = 0;  // serving thread only
    std::vector<int> m_locks;    // serving thread only
    mutable std::mutex m_mutex;  // guards m_calls
    std::vector<std::string> m_calls;
    std::thread m_thread;
};

// Tries 100 times with 50 ms between, about five seconds, then once more after the last sleep.
bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// The display, the bus and the two environment variables are made once for the suite and deleted
// in reverse order, so the variables are put back before the bus they name goes away.
class DesktopInhibit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = new testing::XvfbDisplay();
        s_bus = new testing::PrivateBus();
        // The program asks the session bus for the screen saver and the
        // system bus for logind; here both are the private one.
        s_session_bus = new testing::ScopedEnv("DBUS_SESSION_BUS_ADDRESS", s_bus->address());
        s_system_bus = new testing::ScopedEnv("DBUS_SYSTEM_BUS_ADDRESS", s_bus->address());
    }
    static void TearDownTestSuite() {
        delete s_system_bus;
        delete s_session_bus;
        delete s_bus;
        delete s_display;
    }
    void SetUp() override { ASSERT_FALSE(s_bus->address().empty()) << "dbus-daemon did not start"; }
    // The inhibition is shared by the tests, so it is turned off here for the next one. The change
    // may take effect after the call returns, hence the wait.
    void TearDown() override {
        set_desktop_inhibit(SleepInhibit::Off);
        wait_until([] { return !sleep_inhibited(); });
    }

    static testing::XvfbDisplay* s_display;
    static testing::PrivateBus* s_bus;
    static testing::ScopedEnv* s_session_bus;
    static testing::ScopedEnv* s_system_bus;
};

testing::XvfbDisplay* DesktopInhibit::s_display = nullptr;
testing::PrivateBus* DesktopInhibit::s_bus = nullptr;
testing::ScopedEnv* DesktopInhibit::s_session_bus = nullptr;
testing::ScopedEnv* DesktopInhibit::s_system_bus = nullptr;

TEST_F(DesktopInhibit, EachLevelHoldsWhatItNeedsAndNothingMore) {
    struct Step {
        SleepInhibit level;
        std::vector<std::string> calls;  // the calls this step adds
    };
    const std::string video = "screen Inhibit Velinor Desktop: Playing video";
    const std::string system = "logind Inhibit idle block by Velinor Desktop";
    // The order within a step counts as well: the system lock is taken before the screen's, and
    // the screen's is given back first. Calls a step does not list must not appear.
    const std::vector<Step> steps{
        {SleepInhibit::SystemAndDisplay, {system, video}},             // a video plays
        {SleepInhibit::Off, {"screen UnInhibit", "logind released"}},  // paused
        {SleepInhibit::System, {system}},                              // audio alone: the screen may blank
        {SleepInhibit::SystemAndDisplay, {video}},                     // a video follows: the system lock stays
        {SleepInhibit::System, {"screen UnInhibit"}},
        {SleepInhibit::Off, {"logind released"}},
    };
    FakeDesktop desktop(s_bus->address(), true);
    ASSERT_TRUE(desktop.ready());
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        set_desktop_inhibit(step.level);
        // The expectation grows with each step and is compared whole: 2 calls after the first
        // level, then 4, 5, 6, 7 and 8. A lock taken again needlessly, such as a second logind
        // call in the fourth step, would break the match.
        expected.insert(expected.end(), step.calls.begin(), step.calls.end());
        EXPECT_TRUE(wait_until([&] { return desktop.calls().size() >= expected.size(); }));
        std::this_thread::sleep_for(100ms);  // nothing more comes
        ASSERT_EQ(desktop.calls(), expected) << "after level " << static_cast<int>(step.level);
        EXPECT_FALSE(sleep_inhibited()) << "the desktop's screen saver takes the place of X's";
    }
}

// With no owner for the screen saver's name, X's own saver has to be suspended instead. Going from
// video to audio ends that suspension but keeps the logind lock, so the whole run records two
// calls: one Inhibit and one release.
TEST_F(DesktopInhibit, WithoutADesktopScreenSaverXsScreenSaverIsSuspendedForVideoOnly) {
    FakeDesktop desktop(s_bus->address(), false);
    ASSERT_TRUE(desktop.ready());
    set_desktop_inhibit(SleepInhibit::SystemAndDisplay);
    EXPECT_TRUE(wait_until([] { return sleep_inhibited(); }));
    set_desktop_inhibit(SleepInhibit::System);
    EXPECT_TRUE(wait_until([] { return !sleep_inhibited(); }));
    set_desktop_inhibit(SleepInhibit::Off);
    EXPECT_TRUE(wait_until([&] { return desktop.calls().size() == 2; }));
    EXPECT_EQ(desktop.calls(),
              (std::vector<std::string>{"logind Inhibit idle block by Velinor Desktop", "logind released"}));
}

}  // namespace
}  // namespace crv::linux_platform
