/*
 * Checks the listeners that turn playback notifications into calls on installed hooks, and the
 * hook slots themselves. page_script is tested directly, as it returns the script text or nothing.
 * The other listeners are called with hand-made notifications while the fixture's hooks write to
 * one list, so the order of calls across different hooks is checked too. The slots outlive a
 * single test, so hooks that refer to test data must be replaced before that data goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpv/hooks.h"
#include "mpv/listeners.h"

namespace crv::mpv {
namespace {

using K = NotificationKind;

// Leaves the other fields, such as seeking and error_text, at their defaults for the caller to
// set.
Notification make(K kind, StateBlock state = {}) {
    Notification notification;
    notification.kind = kind;
    notification.state = std::move(state);
    return notification;
}

// Positions and durations go from microseconds to whole milliseconds by dropping the remainder:
// 1'234'567 gives 1234, and 5'999'999 gives 5999, not 6000. Buffered ranges are passed on in
// microseconds, undivided.
TEST(PageScript, TextsForEachNotification) {
    StateBlock state;
    state.position_us = 1'234'567;
    state.duration_us = 5'999'999;
    state.speed = 0.75;
    state.fullscreen = true;
    state.buffered_ranges = {{0, 20'000'000}, {30'000'000, 40'000'000}};

    Notification seeking = make(K::SeekingChanged, state);
    // The flag decides whether there is a script: the same kind with seeking left false gives
    // none.
    seeking.seeking = true;
    Notification error = make(K::Error);
    // The text must arrive as a valid quoted string, so quotes, line feeds and control characters
    // are escaped. The space after \x01 matters: a hex escape takes in all hex digits that follow,
    // and the c of "control" is one.
    error.error_text = "a \"quote\"\nand \x01 control";
    // Without a text of its own, an error is reported as "Playback error".
    Notification empty_error = make(K::Error);

    const struct {
        Notification notification;
        // Empty means that the notification sends nothing to the page.
        std::optional<std::string> text;
    } cases[] = {
        {make(K::Playing), "window._nativeEmit('playing')"},
        {make(K::Paused), "window._nativeEmit('paused')"},
        {make(K::Finished), "window._nativeEmit('finished')"},
        {make(K::Cancelled), "window._nativeEmit('canceled')"},
        {error, R"(window._nativeEmit('error',"a \"quote\"\nand \u0001 control"))"},
        {empty_error, R"(window._nativeEmit('error',"Playback error"))"},
        {seeking, "window._nativeEmit('seeking')"},
        {make(K::SeekingChanged, state), std::nullopt},
        {make(K::Loaded), std::nullopt},
        {make(K::Position, state), "window._nativeUpdatePosition(1234)"},
        {make(K::Duration, state), "window._nativeUpdateDuration(5999)"},
        {make(K::Rate, state), "window._nativeSetRate(0.75)"},
        {make(K::Rate), "window._nativeSetRate(1)"},
        {make(K::Fullscreen, state), "window._nativeFullscreenChanged(true)"},
        {make(K::Fullscreen), "window._nativeFullscreenChanged(false)"},
        {make(K::BufferedRanges, state),
         R"(window._nativeUpdateBufferedRanges([{"start":0,"end":20000000},{"start":30000000,"end":40000000}]))"},
        {make(K::BufferedRanges), "window._nativeUpdateBufferedRanges([])"},
        {make(K::BufferingChanged), std::nullopt},
        {make(K::MediaKindChanged), std::nullopt},
        {make(K::DisplayRate), std::nullopt},
        {make(K::Metadata), std::nullopt},
        {make(K::Artwork), std::nullopt},
        {make(K::QueueState), std::nullopt},
        {make(K::SeekPerformed), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_script(c.notification), c.text) << static_cast<int>(c.notification.kind);
    }

    StateBlock before_zero;
    // Less than a millisecond below zero must give 0; rounding downwards would give -1.
    before_zero.position_us = -999;
    EXPECT_EQ(page_script(make(K::Position, before_zero)), "window._nativeUpdatePosition(0)");
}

// The hooks capture this fixture, so TearDown has to empty the slots before the object is
// destroyed; a later call would otherwise reach a dead list.
class HookListeners : public ::testing::Test {
protected:
    void SetUp() override {
        install_page_call_hook([this](std::string_view text) { calls.push_back(std::string(text)); });
        // std::to_string prints six decimals, hence "rate 59.940000" in the expectation below.
        install_display_rate_hook([this](double hertz) { calls.push_back("rate " + std::to_string(hertz)); });
        install_video_colour_hook([this](bool video) { calls.push_back(video ? "video" : "page"); });
        install_sleep_inhibit_hook(
            [this](platform_abi::SleepInhibit level) { calls.push_back("sleep " + std::to_string(int(level))); });
    }
    void TearDown() override {
        install_page_call_hook({});
        install_display_rate_hook({});
        install_video_colour_hook({});
        install_sleep_inhibit_hook({});
    }
    std::vector<std::string> calls;
};

// Playing video asks for level 2, playing audio for level 1, and paused or finished playback for
// level 0. Five notifications give four calls, because Position is ignored even though its state
// says that video is playing.
TEST_F(HookListeners, SleepInhibitorFollowsWhatIsPlaying) {
    StateBlock video;
    video.playback_state = PlaybackState::Playing;
    video.media_kind = MediaKind::Video;
    StateBlock audio = video;
    audio.media_kind = MediaKind::Audio;
    StateBlock paused = video;
    paused.playback_state = PlaybackState::Paused;

    sleep_inhibitor(make(K::Playing, video));
    sleep_inhibitor(make(K::MediaKindChanged, audio));
    sleep_inhibitor(make(K::Paused, paused));
    sleep_inhibitor(make(K::Position, video));  // not a state change: no call
    // Carries a default state. The level is sent again although it is already 0, so repeated
    // levels are not filtered out.
    sleep_inhibitor(make(K::Finished));
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep 2", "sleep 1", "sleep 0", "sleep 0"}));
}

// The display rate goes to its own hook instead of the page, and Loaded causes no call. A
// Fullscreen notification does two things: it calls the page and stores the maximized flag, which
// can be read back later.
TEST_F(HookListeners, EmissionRoutesDisplayRateAndRecordsFullscreenMaximized) {
    StateBlock state;
    state.display_rate = 59.94;
    state.fullscreen = true;
    state.fullscreen_and_maximized = true;
    page_emission(make(K::DisplayRate, state));
    page_emission(make(K::Fullscreen, state));
    page_emission(make(K::Loaded, state));
    EXPECT_TRUE(last_fullscreen_and_maximized());
    EXPECT_EQ(calls, (std::vector<std::string>{"rate 59.940000", "window._nativeFullscreenChanged(true)"}));

    // The next Fullscreen notification replaces the stored flag, even though fullscreen itself
    // stays true.
    state.fullscreen_and_maximized = false;
    page_emission(make(K::Fullscreen, state));
    EXPECT_FALSE(last_fullscreen_and_maximized());
}

// Of the six kinds, Finished, Cancelled and Error each reset the colour, which gives three
// entries.
TEST_F(HookListeners, WindowColourResetOnlyAtTheEnd) {
    for (K kind : {K::Playing, K::Finished, K::Paused, K::Cancelled, K::Error, K::Loaded}) {
        window_colour_reset(make(kind));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"page", "page", "page"}));
}

TEST(Hooks, EmptySlotsDoNothingAndTheScaleFallsBackToOne) {
    install_scale_hook({});
    EXPECT_EQ(call_scale_hook(), 1.0F);
    // A scale of zero is treated like a missing hook and becomes 1, while 1.5 passes through
    // unchanged.
    install_scale_hook([] { return 0.0F; });
    EXPECT_EQ(call_scale_hook(), 1.0F);
    install_scale_hook([] { return 1.5F; });
    EXPECT_EQ(call_scale_hook(), 1.5F);
    install_scale_hook({});
    EXPECT_EQ(call_scale_hook(), 1.0F);

    // Each slot first holds a counting hook, then an empty one: the call after
    // the empty one must neither throw nor reach the replaced hook.
    int calls = 0;
    // These hooks refer to the local counter, so they must be replaced before the test returns, as
    // the empty installs below do.
    install_sleep_inhibit_hook([&](platform_abi::SleepInhibit) { ++calls; });
    install_video_colour_hook([&](bool) { ++calls; });
    install_page_call_hook([&](std::string_view) { ++calls; });
    install_display_rate_hook([&](double) { ++calls; });
    install_fullscreen_hook([&](bool) { ++calls; });
    install_shutdown_hook([&] { ++calls; });
    const auto call_every_slot = [] {
        call_sleep_inhibit_hook(platform_abi::SleepInhibit{});
        call_video_colour_hook(true);
        call_page_call_hook("x");
        call_display_rate_hook(60.0);
        call_fullscreen_hook(true);
        call_shutdown_hook();
    };
    call_every_slot();
    EXPECT_EQ(calls, 6);
    install_sleep_inhibit_hook({});
    install_video_colour_hook({});
    install_page_call_hook({});
    install_display_rate_hook({});
    install_fullscreen_hook({});
    install_shutdown_hook({});
    call_every_slot();
    // Still six: the second round through the slots added nothing.
    EXPECT_EQ(calls, 6);
}

}  // namespace
}  // namespace crv::mpv
