/*
 * Feeds hand-written batches of player events to PlaybackFold and checks the notifications and
 * state that come out. The fold keeps its state between batches, so how events are grouped and
 * ordered is part of each case. kinds_of() flattens the result to notification kinds, while
 * page_texts() passes each notification through page_script() and keeps the scripts that exist. No
 * player, thread or page is involved, so the results are deterministic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "mpv/listeners.h"
#include "mpv/playback_fold.h"

namespace crv::mpv {
namespace {

using K = NotificationKind;
using Batch = std::vector<PlayerEvent>;

// Leaves the other fields at their defaults, so a case depends on the kind and the id alone.
ItemMetadata of_kind(MediaKind kind, std::string id = {}) {
    ItemMetadata metadata;
    metadata.item_id = std::move(id);
    metadata.media_kind = kind;
    return metadata;
}

// Folds each batch in turn and returns every notification kind, in order.
std::vector<K> kinds_of(PlaybackFold& fold, const std::vector<Batch>& batches) {
    std::vector<K> kinds;
    for (const Batch& batch : batches) {
        // Naming the data member directly keeps a returned temporary alive for the whole loop.
        // Going through an accessor function would not do so before C++23.
        for (const Notification& notification : fold.fold_batch(batch).notifications) {
            kinds.push_back(notification.kind);
        }
    }
    return kinds;
}

// The page texts the notifications of the batches produce, in order.
std::vector<std::string> page_texts(PlaybackFold& fold, const std::vector<Batch>& batches) {
    std::vector<std::string> texts;
    for (const Batch& batch : batches) {
        for (const Notification& notification : fold.fold_batch(batch).notifications) {
            // Many notifications have no page text, so the result can be shorter than the list of
            // notifications, or empty.
            if (auto text = page_script(notification)) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

// A video load up to file loaded, with libmpv's usual start-up reports.
std::vector<Batch> loaded_video(std::string id = "item") {
    // The request and the metadata carry the same id. FileLoaded comes in a batch of its own, as
    // it would after the file has been opened.
    return {{event::LoadRequested{id}, event::Position{0}, event::Metadata{of_kind(MediaKind::Video, id)}},
            {event::FileLoaded{}}};
}

// The expected kinds run across all batches without a break, so a row fixes their order but not
// the batch each one came from.
struct FoldCase {
    const char* name;
    std::vector<Batch> batches;
    std::vector<K> expected;
};

TEST(PlaybackFold, NotificationSequences) {
    // In the position row the first Position{0} equals the initial value and is silent, and two
    // Position{5} give one notification. After Seeking{true} a further Position{5} is reported
    // although the value is the same, because it also ends the seek. In the row on unchanged
    // values the whole first batch repeats the defaults and yields nothing. Fullscreen{true,
    // false} after Fullscreen{true, true} is silent as well, since the second flag alone is no
    // change. Two NaN rates give one DisplayRate, although NaN never compares equal to itself.
    const FoldCase cases[] = {
        {"load request then file loaded",
         {{event::LoadRequested{"a"}}, {event::FileLoaded{}}},
         {K::Loaded, K::Loaded}},
        {"pause while stopped is ignored", {{event::Pause{false}, event::Pause{true}}}, {}},
        {"audio waits for core-idle to clear before playing",
         {{event::LoadRequested{"song"}, event::Metadata{of_kind(MediaKind::Audio)}},
          {event::FileLoaded{}, event::CoreIdle{true}},
          {event::Pause{false}},
          {event::CoreIdle{false}}},
         {K::Loaded, K::MediaKindChanged, K::Metadata, K::Loaded, K::BufferingChanged, K::BufferingChanged,
          K::Playing}},
        {"video unpaused before its first frame plays on the frame",
         {{event::LoadRequested{"v"}, event::Metadata{of_kind(MediaKind::Video)}},
          {event::FileLoaded{}},
          {event::Pause{false}},
          {event::FrameAvailable{true}}},
         {K::Loaded, K::MediaKindChanged, K::Metadata, K::Loaded, K::Playing}},
        {"pause and resume while playing",
         {{event::LoadRequested{"o"}}, {event::FileLoaded{}, event::Pause{false}}, {event::Pause{true}}, {event::Pause{true}}, {event::Pause{false}}, {event::Pause{false}}},
         {K::Loaded, K::Loaded, K::Playing, K::Paused, K::Playing}},
        {"end of file while a new load is pending reports no end",
         {{event::LoadRequested{"o"}}, {event::FileLoaded{}, event::Pause{false}}, {event::LoadRequested{"p"}, event::EndOfFile{EndClass::Cancelled, {}}}},
         {K::Loaded, K::Loaded, K::Playing, K::Loaded}},
        {"an error ends playback even while a load is pending",
         {{event::LoadRequested{"o"}}, {event::EndOfFile{EndClass::Error, "loading failed"}}},
         {K::Loaded, K::Error}},
        {"a finished file clears seeking and buffering first",
         {{event::LoadRequested{"o"}}, {event::FileLoaded{}, event::Pause{false}}, {event::Seeking{true}, event::PausedForCache{true}}, {event::EndOfFile{EndClass::Finished, {}}}},
         {K::Loaded, K::Loaded, K::Playing, K::SeekingChanged, K::BufferingChanged, K::SeekingChanged,
          K::BufferingChanged, K::Finished}},
        {"seeking is ignored while stopped", {{event::Seeking{true}}}, {}},
        {"a repeated position is silent, a position during a seek clears it",
         {{event::LoadRequested{"o"}, event::Position{0}}, {event::Position{5}, event::Position{5}}, {event::Seeking{true}, event::Position{5}}},
         {K::Loaded, K::Position, K::SeekingChanged, K::SeekingChanged, K::Position}},
        {"unchanged values are silent",
         {{event::Speed{1.0}, event::Duration{0}, event::DisplayRate{0.0}, event::BufferedRanges{},
           event::Fullscreen{false, false}},
          {event::Speed{1.5}, event::Speed{1.5}, event::Duration{9}, event::Duration{9}, event::DisplayRate{59.94},
           event::DisplayRate{59.94}, event::Fullscreen{true, true}, event::Fullscreen{true, false},
           event::BufferedRanges{{{0, 10}}}, event::BufferedRanges{{{0, 10}}}},
          {event::DisplayRate{std::nan("")}, event::DisplayRate{std::nan("")}}},
         {K::Rate, K::Duration, K::DisplayRate, K::Fullscreen, K::BufferedRanges, K::DisplayRate}},
        {"page notes pass straight through",
         {{event::Artwork{"data:x"}, event::QueueState{true, false}, event::SeekNotified{7000}}},
         {K::Artwork, K::QueueState, K::Position, K::SeekPerformed}},
        {"metadata of the same kind only repeats the metadata",
         {{event::Metadata{of_kind(MediaKind::Other)}}},
         {K::Metadata}},
        {"buffering flags toggle only on change while stopped",
         {{event::PausedForCache{true}, event::PausedForCache{true}, event::CoreIdle{true}}},
         {}},
    };
    // A new fold for each row keeps the state of one case out of the next.
    for (const FoldCase& c : cases) {
        PlaybackFold fold;
        EXPECT_EQ(kinds_of(fold, c.batches), c.expected) << c.name;
    }
}

// Notifications are stamped with the state after the whole batch. The first one here comes from
// the event for 1000000 but already carries 3000000, so a listener never sees the values in
// between.
TEST(PlaybackFold, EveryNotificationOfABatchCarriesTheEndOfBatchState) {
    PlaybackFold fold;
    // Reaches Playing in a separate batch, so the next one yields nothing but the three position
    // notifications.
    fold.fold_batch(Batch{event::LoadRequested{"o"}, event::FileLoaded{}, event::Pause{false}});
    const FoldedBatch batch =
        fold.fold_batch(Batch{event::Position{1'000'000}, event::Position{2'000'000}, event::Position{3'000'000}});
    ASSERT_EQ(batch.notifications.size(), 3U);
    for (const Notification& notification : batch.notifications) {
        EXPECT_EQ(notification.state.position_us, 3'000'000);
        EXPECT_EQ(notification.state.playback_state, PlaybackState::Playing);
    }
    EXPECT_EQ(batch.state, fold.state_block());
}

// The position goes from 42 back to 0 with the end of the file, and the load that follows uses the
// same id "o" on purpose: same_item would be true if the fold still remembered it.
TEST(PlaybackFold, EndOfPlaybackResetsTheItem) {
    PlaybackFold fold;
    fold.fold_batch(Batch{event::LoadRequested{"o"}, event::FileLoaded{}, event::Position{42}, event::Pause{false}});
    const FoldedBatch end = fold.fold_batch(Batch{event::EndOfFile{EndClass::Finished, {}}});
    EXPECT_EQ(end.state.playback_state, PlaybackState::Stopped);
    EXPECT_FALSE(end.state.active);
    EXPECT_EQ(end.state.position_us, 0);
    // The item id is forgotten, so loading it again is not "the same item".
    const FoldedBatch again = fold.fold_batch(Batch{event::LoadRequested{"o"}});
    EXPECT_FALSE(again.state.same_item);
}

// The count is per event and not per batch: two FileLoaded with a Pause between them give 2. No
// load was requested first, so the count does not depend on one.
TEST(PlaybackFold, FileLoadedEventsAreCounted) {
    PlaybackFold fold;
    EXPECT_EQ(fold.fold_batch(Batch{event::FileLoaded{}, event::Pause{true}, event::FileLoaded{}}).file_loaded_events,
              2U);
}

TEST(PlaybackFoldPage, SameItemReloadEmitsPausedAtRequestAndAtLoad) {
    PlaybackFold fold;
    // The texts of the first load are dropped; the call is there to leave the id "same" in the
    // fold.
    page_texts(fold, loaded_video("same"));
    // The start position is unchanged (0), so only the two loaded notifications speak.
    EXPECT_EQ(page_texts(fold, loaded_video("same")),
              (std::vector<std::string>{"window._nativeEmit('paused')", "window._nativeEmit('paused')"}));

    // A different id, "one" then "two", gives no text at all. Neither does an empty id loaded
    // twice, so two unnamed items are not taken for the same one.
    PlaybackFold other;
    page_texts(other, loaded_video("one"));
    EXPECT_EQ(page_texts(other, loaded_video("two")), std::vector<std::string>{});
    PlaybackFold unnamed;
    page_texts(unnamed, loaded_video(""));
    EXPECT_EQ(page_texts(unnamed, loaded_video("")), std::vector<std::string>{});
}

// Unpausing is not enough for audio: "playing" is sent once CoreIdle{false} arrives, and ahead of
// the position from that same batch. Microseconds become milliseconds in the scripts, 2500000 to
// 2500 and 40000 to 40. The opening Position{0} adds no text because it changes nothing.
TEST(PlaybackFoldPage, AudioItemPlaysOnlyOnceCoreIsBusy) {
    PlaybackFold fold;
    const std::vector<std::string> texts = page_texts(
        fold, {{event::LoadRequested{"song"}, event::Position{0},
                event::Metadata{of_kind(MediaKind::Audio, "song")}},
               {event::FileLoaded{}, event::CoreIdle{true}, event::Duration{2'500'000}},
               {event::Pause{false}},
               {event::CoreIdle{false}, event::Position{40'000}}});
    EXPECT_EQ(texts, (std::vector<std::string>{"window._nativeUpdateDuration(2500)",
                                               "window._nativeEmit('playing')",
                                               "window._nativeUpdatePosition(40)"}));
}

TEST(PlaybackFoldPage, StopWhileLoadingSendsNothingButErrorsAlwaysReachThePage) {
    PlaybackFold fold;
    // Starts from a playing item, so the cancelled end below is the one that the new load causes
    // for the old file.
    page_texts(fold, {{event::LoadRequested{"a"}}, {event::FileLoaded{}, event::Pause{false}}});
    // With the load of "b" pending, the cancelled end is not reported; the page would otherwise
    // take it for the end of the new item.
    EXPECT_EQ(page_texts(fold, {{event::LoadRequested{"b"}, event::EndOfFile{EndClass::Cancelled, {}}}}),
              std::vector<std::string>{});
    // An error gets through under the same conditions. Its message goes into the script as a
    // quoted string, so the quotes and the newline must arrive escaped; the raw literal shows the
    // backslashes as the page receives them.
    EXPECT_EQ(page_texts(fold, {{event::LoadRequested{"c"}, event::EndOfFile{EndClass::Error, "bad \"x\"\n"}}}),
              std::vector<std::string>{R"(window._nativeEmit('error',"bad \"x\"\n"))"});
}

}  // namespace
}  // namespace crv::mpv
