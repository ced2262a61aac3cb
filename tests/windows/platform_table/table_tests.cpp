#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "logging/logging.h"
#include "platform_abi/native_platform.h"
#include "tests/support/temp_dir.h"
#include "windows/main_loop.h"

namespace crv::platform_abi {
namespace {

using namespace std::chrono_literals;

TEST(WindowsTable, FixedAnswers) {
    const PlatformTable t = native_platform_table();
    EXPECT_EQ(t.display_server_kind(), kDisplayServerWindows);
    EXPECT_EQ(t.integer_query(), 2);
    EXPECT_EQ(t.server_decoration_support(), std::pair(true, true));
    for (const auto& [in, out] : {std::pair{kDecorationsUnset, kDecorationsServerThemed},
                                  std::pair{kDecorationsClient, kDecorationsClient},
                                  std::pair{kDecorationsServer, kDecorationsServer},
                                  std::pair{kDecorationsServerThemed, kDecorationsServerThemed}}) {
        EXPECT_EQ(t.effective_decorations(in), out) << int{in};
    }
    EXPECT_FALSE(t.decorations_selectable());
    EXPECT_TRUE(t.has_native_frame());
    EXPECT_TRUE(t.intercept_paste());
    EXPECT_EQ(t.message_pump_driver(), nullptr);
    EXPECT_FALSE(t.cef_paths().has_value());
    EXPECT_EQ(t.player_geometry({true, 10, 20, 1600, 900, 1600, 900, 1.0F, false}), "1600x900+10+20");
    const std::optional<WindowSize> rescaled = t.rescale_window_size(1.25F, 1.0F, 1600, 900, false);
    ASSERT_TRUE(rescaled.has_value());
    EXPECT_EQ(rescaled->width, 2000);
    EXPECT_EQ(rescaled->height, 1125);

    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ran_on;
    t.run_on_ui_thread([&] { ran_on = std::this_thread::get_id(); });
    EXPECT_EQ(ran_on, caller);

    const PlayerWindow* player = t.player_window();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->window_ready());
    EXPECT_EQ(player->window_maximized_state(), MaximizedState::Unknown);
    EXPECT_FALSE(player->window_offset().has_value());
    player->prepare_player_creation(kDecorationsServerThemed);
    wchar_t icon[32] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"MPV_WINDOW_ICON", icon, 32), 0U);
    EXPECT_STREQ(icon, L"IDI_ICON1");
    int steps = 0;
    player->run_wait_loop([&] { return ++steps < 3 ? WaitStep::Continue : WaitStep::Stop; });
    EXPECT_EQ(steps, 3);
}

// The quit must wake a loop already asleep in its wait. Windows offers no
// call that tells from outside that another thread sleeps, so the quitter
// waits until the loop is about to run and then gives it ample time to reach
// its wait: a quit that only raises the flag then leaves the loop waiting
// until the test's time limit fails it.
TEST(WindowsTable, MainLoopEndsOnQuitFromAnotherThread) {
    const PlatformTable t = native_platform_table();
    std::atomic<bool> about_to_run{false};
    std::thread quitter([&] {
        while (!about_to_run) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(500ms);
        t.quit_main_loop();
    });
    about_to_run = true;
    t.run_main_loop();  // returns only after the quit
    quitter.join();
    // The signal stays raised: a second wait returns at once.
    t.run_main_loop();
}

TEST(WindowsTable, TheMediaSessionDoesNotStartWithoutAPlayer) {
    testing::TempDir dir;
    logging::init_logging(dir.file("velinor-desktop.log"), "info");
    const MediaSession* session = native_platform_table().media_session();
    ASSERT_NE(session, nullptr);
    session->start_media_session();
    session->stop_media_session();  // nothing started: nothing to stop
    const auto limit = std::chrono::steady_clock::now() + 30s;
    std::optional<std::string> text;
    while (std::chrono::steady_clock::now() < limit) {
        text = dir.read("velinor-desktop.log");
        if (text && text->find("[SMTC] mpv window-id lookup failed") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("[SMTC] mpv window-id lookup failed"), std::string::npos);
    EXPECT_EQ(text->find("[SMTC] Initialized"), std::string::npos);
}

}  // namespace
}  // namespace crv::platform_abi
