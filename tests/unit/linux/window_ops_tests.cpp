// Window state changes of the player's window, seen through the program
// links: which player requests each change sends, in order, and that a
// window maximised before fullscreen is maximised again when it ends.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "linux/window_ops.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {
namespace {

namespace pa = platform_abi;

// The links of a player that reports what the test says and records every
// request.
class WindowOps : public ::testing::Test {
protected:
    void SetUp() override {
        pa::ProgramLinks links;
        links.player_exists = [this] { return m_exists; };
        links.player_window_report = [this] { return m_report; };
        links.set_player_flag = [this](std::string_view property, bool value) {
            m_requests.push_back(fmt::format("{}={}", property, value));
        };
        links.cycle_fullscreen = [this] { m_requests.emplace_back("cycle fullscreen"); };
        pa::install_program_links(std::move(links));
    }
    void TearDown() override { pa::install_program_links({}); }

    // The requests sent since the last call.
    std::vector<std::string> take() { return std::exchange(m_requests, {}); }

    bool m_exists = true;
    pa::WindowStateSnapshot m_report;
    std::vector<std::string> m_requests;
};

using Requests = std::vector<std::string>;

TEST_F(WindowOps, FullscreenOnAMaximisedWindowRestoresTheMaximisedStateAfter) {
    m_report.maximized = true;
    set_fullscreen(true);
    EXPECT_EQ(take(), (Requests{"window-minimized=false", "fullscreen=true"}));
    m_report = {};
    m_report.fullscreen = true;
    set_fullscreen(false);
    EXPECT_EQ(take(), (Requests{"fullscreen=false", "window-maximized=true"}));
    // Remembered once: a later round from a normal window restores nothing.
    m_report = {};
    toggle_fullscreen();
    EXPECT_EQ(take(), (Requests{"window-minimized=false", "cycle fullscreen"}));
    m_report.fullscreen = true;
    toggle_fullscreen();
    EXPECT_EQ(take(), Requests{"cycle fullscreen"});
}

TEST_F(WindowOps, NothingIsSentForTheReportedStateOrWithoutAPlayer) {
    set_fullscreen(false);
    m_report.fullscreen = true;
    set_fullscreen(true);
    EXPECT_EQ(take(), Requests{});
    m_exists = false;
    set_fullscreen(false);
    toggle_fullscreen();
    toggle_maximize();
    minimize();
    EXPECT_EQ(take(), Requests{});
}

TEST_F(WindowOps, MaximiseTogglesTheReportedStateAndMinimiseAsksForIt) {
    toggle_maximize();
    m_report.maximized = true;
    toggle_maximize();
    minimize();
    EXPECT_EQ(take(), (Requests{"window-maximized=true", "window-maximized=false", "window-minimized=true"}));
}

}  // namespace
}  // namespace crv::linux_platform
