/*
 * Checks which system media button numbers become player actions, and which presses and seek
 * requests turn into script calls to the page. The number mapping is compared against a table,
 * while the routing is observed by collecting scripts through the page call hook.
 */
#include "windows_sink/buttons.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpv/hooks.h"

namespace crv::windows_sink {
namespace {

TEST(Buttons, SystemButtonNumbersToActions) {
    // Numbers without an action, including the out-of-range -1 and 42, must give Nothing.
    const std::pair<std::int32_t, ButtonAction> cases[] = {
        {0, ButtonAction::Play},
        {1, ButtonAction::Pause},
        {2, ButtonAction::Stop},
        {3, ButtonAction::Nothing},
        {4, ButtonAction::Nothing},
        {5, ButtonAction::Nothing},
        {6, ButtonAction::Next},
        {7, ButtonAction::Previous},
        {8, ButtonAction::Nothing},
        {9, ButtonAction::Nothing},
        {-1, ButtonAction::Nothing},
        {42, ButtonAction::Nothing},
    };
    for (const auto& [button, action] : cases) {
        SCOPED_TRACE(button);
        EXPECT_EQ(button_action(button), action);
    }
}

TEST(Buttons, NextPreviousAndSeeksReachThePageAndNothingElseDoes) {
    std::vector<std::string> scripts;
    mpv::install_page_call_hook([&](std::string_view script) { scripts.emplace_back(script); });
    // Without a player, play, pause and stop have nowhere to go.
    for (std::int32_t button = 0; button < 10; ++button) {
        press_button(button);
    }
    // Seeks arrive in 100 ns ticks and reach the page in whole milliseconds, cut off rather than
    // rounded: 123456789 / 10000 gives 12345, and 9999 gives 0.
    request_seek(123456789);  // 12.3456789 s
    request_seek(9999);
    // The hook holds a reference to the local `scripts`, so it is replaced before that vector goes
    // away.
    mpv::install_page_call_hook({});
    EXPECT_THAT(scripts, ::testing::ElementsAre("if(window._nativeHostInput) window._nativeHostInput(['next']);",
                                                "if(window._nativeHostInput) window._nativeHostInput(['previous']);",
                                                "if(window._nativeSeek) window._nativeSeek(12345);",
                                                "if(window._nativeSeek) window._nativeSeek(0);"));
}

}  // namespace
}  // namespace crv::windows_sink
