/*
 * Checks how a stream of player notifications becomes calls on the media controls. Each test feeds
 * notifications with explicit times into a SessionLogic and compares the recorded lines, including
 * their order. Metadata, position and status are remembered between notifications, so what a call
 * writes often depends on values sent earlier. Player times are in microseconds and the timeline
 * is in 100 ns ticks, ten times the number.
 */
#include "windows_sink/session_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/windows/windows_sink/recording_controls.h"

namespace crv::windows_sink {
namespace {

using mpv::NotificationKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

mpv::Notification event(NotificationKind kind) {
    mpv::Notification n;
    n.kind = kind;
    return n;
}

mpv::Notification position(NotificationKind kind, std::int64_t us) {
    mpv::Notification n = event(kind);
    n.state.position_us = us;
    return n;
}

// The fixed artist and the 60 s duration reappear in the expectations as subtitle='Artist' for
// videos and as a timeline end of 600000000 ticks.
mpv::Notification metadata(std::string id, std::string title, mpv::MediaKind kind = mpv::MediaKind::Video) {
    mpv::Notification n = event(NotificationKind::Metadata);
    n.metadata.item_id = std::move(id);
    n.metadata.title = std::move(title);
    n.metadata.artist = "Artist";
    n.metadata.duration_us = 60'000'000;
    n.metadata.media_kind = kind;
    return n;
}

mpv::Notification artwork(std::string text) {
    mpv::Notification n = event(NotificationKind::Artwork);
    n.artwork = std::move(text);
    return n;
}

class SessionLogicTest : public ::testing::Test {
protected:
    // Time is passed in as an offset from `t0`, so the once-per-second rule is tested without
    // sleeping.
    void handle(const mpv::Notification& n, std::chrono::milliseconds at = 0ms) { logic.handle(n, t0 + at); }

    // Declared before `logic`, which is built from it, and therefore also destroyed after it.
    RecordingControls controls;
    SessionLogic logic{controls};
    const Clock::time_point t0 = Clock::now();
};

TEST(DisplayFields, MusicForAudioAndVideoForTheRest) {
    struct Case {
        const char* name;
        mpv::ItemMetadata metadata;
        DisplayFields fields;
    };
    // A track number of 0 counts as absent. For anything but audio the artist moves to the
    // subtitle, and album and track number are dropped: the film's "x" and 3 appear nowhere in its
    // fields.
    const Case cases[] = {
        {"audio with a track number",
         {"1", "Song", "Singer", "Record", 0, 7, mpv::MediaKind::Audio},
         {true, "Song", "Singer", "Record", 7U, std::nullopt}},
        {"audio without a track number",
         {"1", "Song", "Singer", "Record", 0, 0, mpv::MediaKind::Audio},
         {true, "Song", "Singer", "Record", std::nullopt, std::nullopt}},
        {"video with an artist", {"2", "Film", "Studio", "x", 0, 3, mpv::MediaKind::Video}, {false, "Film", "", "", std::nullopt, "Studio"}},
        {"video without an artist", {"2", "Film", "", "", 0, 0, mpv::MediaKind::Video}, {false, "Film", "", "", std::nullopt, std::nullopt}},
        {"unknown kind shows as video", {"3", "Clip", "", "", 0, 0, mpv::MediaKind::Other}, {false, "Clip", "", "", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display_fields(c.metadata), c.fields);
    }
}

TEST_F(SessionLogicTest, PlayingShowsTheItemAndItsTimelineInTicks) {
    handle(metadata("a", "Film"));
    EXPECT_THAT(controls.take(), IsEmpty());  // shown by the next Playing only
    // The timeline is written even though no item is shown yet: 5000000 us becomes 50000000 ticks.
    handle(position(NotificationKind::Position, 5'000'000));
    // Only 10 ms after the last timeline, yet Playing writes it again: the one-second limit holds
    // back position reports, not status changes.
    handle(event(NotificationKind::Playing), 10ms);
    EXPECT_THAT(controls.take(),
                ElementsAre("timeline 0 600000000 50000000 0 600000000", "status Playing",
                            "show video 'Film' '' '' track=- subtitle='Artist'",
                            "timeline 0 600000000 50000000 0 600000000"));
}

TEST_F(SessionLogicTest, TheSameItemKeepsItsTextsAndAnEmptyIdAlwaysReplaces) {
    handle(metadata("a", "First"));
    // The id matches the stored one, so this title is ignored and 'First' is shown. Two empty ids,
    // as further down, do not count as a match.
    handle(metadata("a", "Renamed"));
    handle(event(NotificationKind::Playing));
    handle(metadata("", "No id"));
    handle(event(NotificationKind::Playing));
    handle(metadata("", "No id again"));
    handle(event(NotificationKind::Playing));
    std::vector<std::string> shows;
    // Each Playing also writes status and timeline lines, which are left out here.
    for (const std::string& call : controls.take()) {
        if (call.starts_with("show")) {
            shows.push_back(call);
        }
    }
    EXPECT_THAT(shows, ElementsAre("show video 'First' '' '' track=- subtitle='Artist'",
                                   "show video 'No id' '' '' track=- subtitle='Artist'",
                                   "show video 'No id again' '' '' track=- subtitle='Artist'"));
}

TEST_F(SessionLogicTest, PositionReportsRewriteTheTimelineAtMostOncePerSecond) {
    handle(metadata("a", "Film"));
    handle(position(NotificationKind::Position, 1'000'000), 0ms);  // the first ever: written
    // One millisecond short of a full second since the last write, so it is held back; the report
    // at 1000 ms passes.
    handle(position(NotificationKind::Position, 1'500'000), 999ms);
    handle(position(NotificationKind::Position, 2'000'000), 1000ms);
    // Held back as a write, but the position is still remembered: the Paused below writes 2.1 s,
    // which is 21000000 ticks.
    handle(position(NotificationKind::Position, 2'100'000), 1100ms);
    EXPECT_THAT(controls.take(), ElementsAre("timeline 0 600000000 10000000 0 600000000",
                                             "timeline 0 600000000 20000000 0 600000000"));

    // A status change writes at once and lets the next report through too.
    handle(event(NotificationKind::Paused), 1200ms);
    handle(position(NotificationKind::Position, 2'200'000), 1300ms);
    // The pause let the report at 1300 ms through, and that write started a new second, so this
    // one is held back.
    handle(position(NotificationKind::Position, 2'300'000), 1400ms);
    EXPECT_THAT(controls.take(), ElementsAre("status Paused", "timeline 0 600000000 21000000 0 600000000",
                                             "timeline 0 600000000 22000000 0 600000000"));

    // A jump after a seek is written at once and restarts the second.
    handle(position(NotificationKind::SeekPerformed, 30'000'000), 1500ms);
    // The seek wrote at 1500 ms, so 900 ms later is too early, while 2500 ms is exactly a second
    // on.
    handle(position(NotificationKind::Position, 30'100'000), 2400ms);
    handle(position(NotificationKind::Position, 30'200'000), 2500ms);
    EXPECT_THAT(controls.take(), ElementsAre("timeline 0 600000000 300000000 0 600000000",
                                             "timeline 0 600000000 302000000 0 600000000"));
}

TEST_F(SessionLogicTest, AnEndEmptiesTheOverlayUntilTheNextPlaying) {
    handle(metadata("a", "Film"));
    handle(artwork("data:image/png;base64,QUJD"));
    handle(event(NotificationKind::Playing));
    // Discards the calls from the setup, so the loop sees only what the ends write.
    controls.take();
    // All three kinds of end act alike, and an end that follows another writes the same two calls
    // again.
    for (const NotificationKind end :
         {NotificationKind::Finished, NotificationKind::Cancelled, NotificationKind::Error}) {
        handle(event(end));
        EXPECT_THAT(controls.take(), ElementsAre("clear", "status Stopped"));
    }
    // After an end, neither a report nor a seek writes a timeline, however much time has passed.
    handle(position(NotificationKind::Position, 9'000'000), 5000ms);
    handle(position(NotificationKind::SeekPerformed, 9'000'000), 6000ms);
    EXPECT_THAT(controls.take(), IsEmpty());
    // The item was forgotten: the next Playing shows an empty item at zero.
    handle(event(NotificationKind::Playing), 7000ms);
    // The duration went with the item, so end and largest seek are 0, while the position is the 9
    // s reported after the end: 90000000 ticks.
    EXPECT_THAT(controls.take(), ElementsAre("status Playing", "show video '' '' '' track=- subtitle=-",
                                             "timeline 0 0 90000000 0 0"));
}

// Artwork is passed on without any metadata or Playing before it. Text with no comma, with invalid
// Base64 or with an empty payload gives no call, so only the first of the four leaves a thumbnail
// line.
TEST_F(SessionLogicTest, ArtworkQueueStateAndIgnoredKinds) {
    handle(artwork("data:image/png;base64,QUJD"));
    handle(artwork("no comma at all"));
    handle(artwork("data:image/png;base64,@@not base64@@"));
    handle(artwork("data:image/png;base64,"));
    mpv::Notification queue = event(NotificationKind::QueueState);
    queue.can_go_next = true;
    handle(queue);
    // These kinds must leave no trace in the recorded calls.
    for (const NotificationKind other : {NotificationKind::SeekingChanged, NotificationKind::BufferingChanged,
                                         NotificationKind::Duration, NotificationKind::Rate,
                                         NotificationKind::Fullscreen, NotificationKind::DisplayRate}) {
        handle(event(other));
    }
    EXPECT_THAT(controls.take(), ElementsAre("thumbnail ABC", "queue next=true previous=false"));
}

}  // namespace
}  // namespace crv::windows_sink
