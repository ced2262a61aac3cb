// The page's playback notes and the window-state listener reach the
// coordinator in the slot as the right player events.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "media_fixture.h"
#include "mpv/commands.h"
#include "mpv/coordinator.h"
#include "mpv/hooks.h"
#include "mpv/player_state.h"

namespace crv::mpv {
namespace {

using testing::wait_until;

// Runs a real coordinator with no player behind it. The listener records each notification, and
// the tests compare the recorded order with the calls they made.
class PageNotes : public ::testing::Test {
protected:
    // The listener is added before start() so that no notification can be missed, and the
    // coordinator goes into the slot last, already running.
    void SetUp() override {
        coordinator = Coordinator::create();
        coordinator->add_notification_listener(ListenerList::First, [this](const Notification& n) {
            std::lock_guard lock(mutex);
            seen.push_back(n);
        });
        coordinator->start();
        ASSERT_TRUE(install_coordinator(coordinator));
    }
    // Emptying the slot first keeps later notes from reaching this coordinator. It must be stopped
    // while the fixture still exists, because its listener writes to seen through this.
    void TearDown() override {
        take_coordinator();
        coordinator->stop();
        install_video_colour_hook({});
    }
    // Waits for at least count notifications, then returns a copy of all seen so far, counted from
    // the start of the test and not from the last call. The copy can hold more than count, which
    // is why tests check its size. On a timeout the test is marked failed and the copy holds
    // whatever arrived.
    std::vector<Notification> notifications(std::size_t count) {
        EXPECT_TRUE(wait_until([&] {
            std::lock_guard lock(mutex);
            return seen.size() >= count;
        }));
        std::lock_guard lock(mutex);
        return seen;
    }

    std::shared_ptr<Coordinator> coordinator;
    std::mutex mutex;  // guards seen
    std::vector<Notification> seen;
};

TEST_F(PageNotes, ArtworkQueueSeekAndMetadata) {
    std::vector<bool> colours;
    install_video_colour_hook([&](bool video) { colours.push_back(video); });
    notify_artwork("data:image/png;base64,AAAA");
    notify_queue_change(true, false);
    notify_seek(1500);
    notify_metadata(R"({"Id":"e1","Name":"Pilot","Type":"Episode","SeriesName":"Show","IndexNumber":1})");
    notify_metadata("");

    // Five calls give eight notifications: one each for artwork and queue, two for the seek
    // (position, then seek performed) and two for each metadata call (kind change, then metadata).
    const std::vector<Notification> n = notifications(8);
    ASSERT_EQ(n.size(), 8U);
    EXPECT_EQ(n[0].kind, NotificationKind::Artwork);
    EXPECT_EQ(n[0].artwork, "data:image/png;base64,AAAA");
    EXPECT_EQ(n[1].kind, NotificationKind::QueueState);
    EXPECT_TRUE(n[1].can_go_next);
    EXPECT_FALSE(n[1].can_go_previous);
    EXPECT_EQ(n[2].kind, NotificationKind::Position);
    EXPECT_EQ(n[3].kind, NotificationKind::SeekPerformed);
    // The page reports milliseconds and the state holds microseconds: 1500 becomes 1500000.
    EXPECT_EQ(n[3].state.position_us, 1'500'000);
    EXPECT_EQ(n[4].kind, NotificationKind::MediaKindChanged);
    EXPECT_EQ(n[5].kind, NotificationKind::Metadata);
    EXPECT_EQ(n[5].metadata.artist, "Show");
    EXPECT_EQ(n[5].metadata.track_number, 1);
    // Empty metadata switches the kind back: another kind change, then the metadata.
    EXPECT_EQ(n[6].kind, NotificationKind::MediaKindChanged);
    EXPECT_EQ(n[7].kind, NotificationKind::Metadata);
    EXPECT_EQ(n[7].metadata, ItemMetadata{});
    // The episode switches the colour hook to video, and the empty metadata switches it back.
    EXPECT_EQ(colours, (std::vector<bool>{true, false}));
}

TEST_F(PageNotes, WindowStateListenerHandsTheWindowFlagsOver) {
    auto& fake = crv::testing::FakePlatform::reset();
    auto answers = fake.answers();
    answers.window_state.fullscreen = true;
    answers.window_state.maximized = true;
    fake.set_answers(answers);

    // The first expectation on fullscreen_and_maximized depends on this starting value, so it is
    // set here and not assumed.
    player_state().maximized = false;
    window_state_listener();
    EXPECT_TRUE(player_state().fullscreen.load());
    EXPECT_TRUE(player_state().maximized.load());
    std::vector<Notification> n = notifications(1);
    EXPECT_EQ(n[0].kind, NotificationKind::Fullscreen);
    // Fullscreen and maximized uses the maximized flag from before this call.
    EXPECT_FALSE(n[0].state.fullscreen_and_maximized);

    // Leaving fullscreen and entering it again is needed because an unchanged fullscreen flag
    // gives no notification. By the third call the stored maximized flag is already true, from the
    // first one, so the combined flag is now set.
    answers.window_state.fullscreen = false;
    fake.set_answers(answers);
    window_state_listener();
    answers.window_state.fullscreen = true;
    fake.set_answers(answers);
    window_state_listener();
    n = notifications(3);
    EXPECT_TRUE(n[2].state.fullscreen);
    EXPECT_TRUE(n[2].state.fullscreen_and_maximized);
}

using PlayerCommands = PageNotes;

// Commands without a player are dropped: they reach neither the page nor the
// coordinator. A marker posted afterwards is the only thing delivered, and
// once it is, anything the commands had posted before it would have been too.
TEST_F(PlayerCommands, WithoutAPlayerNothingHappens) {
    std::vector<std::string> page_calls;
    install_page_call_hook([&](std::string_view script) { page_calls.emplace_back(script); });
    set_pause(true);
    stop_playback();
    player_seek(1501);
    player_set_subtitle(-1);
    player_add_audio("file:///x.mka");
    // The explicit length keeps the embedded NUL and the "x" after it; a plain literal would end
    // at "fill".
    player_set_aspect_mode(std::string("fill\0x", 6));
    command_async({"loadfile", std::string_view("a\0b", 3)});
    post_player_event(event::Position{7});
    const std::vector<Notification> n = notifications(1);
    // The hook refers to the local page_calls, so it has to go before the test returns.
    install_page_call_hook({});
    ASSERT_EQ(n.size(), 1U);
    EXPECT_EQ(n[0].state.position_us, 7);
    EXPECT_EQ(page_calls, std::vector<std::string>{});
}

// A plain TEST without the fixture, so this test starts no coordinator before the process is
// duplicated. GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST(PlayerCommandsDeathTest, MoreThanFiveWordsIsAProgrammingError) {
    EXPECT_DEATH(command_async({"a", "b", "c", "d", "e", "f"}), "one to five words");
}

}  // namespace
}  // namespace crv::mpv
