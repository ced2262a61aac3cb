#include <gtest/gtest.h>

#include <mpv/client.h>

#include <atomic>
#include <chrono>

#include "../../unit/mpv/media_fixture.h"
#include "mpv/mpv.h"
#include "tests/support/xvfb_display.h"

namespace crv::mpv {
namespace {

using testing::use_mpv_home;
using testing::wait_until;

// Drains libmpv's events the way start-up's wait for the window does, until
// `done` holds or libmpv goes quiet for ten seconds.
bool pump_until(const std::function<bool()>& done) {
    while (!done()) {
        const mpv_event* event = mpv_wait_event(player_handle(), 10);
        if (event->event_id == MPV_EVENT_NONE) {
            return false;
        }
        handle_player_event(*event, 1.0F);
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb().name().empty()) << "Xvfb could not start";
        use_mpv_home("vo=x11\nao=null\n");
    }
    void TearDown() override {
        destroy_player();
        install_fullscreen_hook({});
        install_shutdown_hook({});
    }
    // One display for the whole binary, started by the first test that needs it.
    static crv::testing::XvfbDisplay& xvfb() {
        static crv::testing::XvfbDisplay display;
        return display;
    }
};

TEST_F(WindowTest, TheVideoWindowReportsItsSizeAndFullscreen) {
    BootParams params;
    params.window_kind = platform_abi::kDisplayServerX11;
    params.geometry = "320x240+20+30";
    params.has_position = true;
    ASSERT_EQ(boot_player(params), 0);
    ASSERT_TRUE(observe_player_properties(params.window_kind));
    finish_player_setup();

    // Listeners stay registered for the process, so the counter outlives the test.
    static std::atomic<int> geometry_reports{0};
    add_geometry_listener([] { ++geometry_reports; });
    ASSERT_TRUE(pump_until([] { return player_state().geometry().valid; }));
    EXPECT_EQ(player_state().geometry(), (VideoGeometry{true, 320, 240, 320, 240, 1.0F}));
    EXPECT_GE(geometry_reports.load(), 1);

    std::atomic<bool> fullscreen_hook{false};
    install_fullscreen_hook([&](bool on) { fullscreen_hook = on; });
    set_property_flag_async("fullscreen", true);
    ASSERT_TRUE(pump_until([&] { return fullscreen_hook.load() && player_state().fullscreen.load(); }));
    // Fullscreen on the 1920x1080 screen.
    ASSERT_TRUE(pump_until([] { return player_state().geometry().physical_width == 1920; }));
    EXPECT_EQ(player_state().geometry().physical_height, 1080);
}

TEST_F(WindowTest, ClosingTheWindowEndsInLibmpvShutdown) {
    BootParams params;
    params.window_kind = platform_abi::kDisplayServerX11;
    ASSERT_EQ(boot_player(params), 0);
    ASSERT_TRUE(observe_player_properties(params.window_kind));
    finish_player_setup();
    ASSERT_TRUE(pump_until([] { return player_state().geometry().valid; }));

    bool shutdown = false;
    install_shutdown_hook([&] { shutdown = true; });
    // What the window manager's close button sends to libmpv's window.
    command_async({"keypress", "CLOSE_WIN"});
    ASSERT_TRUE(pump_until([&] { return shutdown; }));
}

}  // namespace
}  // namespace crv::mpv
