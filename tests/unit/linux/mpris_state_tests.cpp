// What the desktop's media controls are told as playback goes on: when the
// player appears and disappears, which properties change, the item shown,
// and the artwork handed over as a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "linux/mpris_artwork.h"
#include "linux/mpris_state.h"
#include "tests/support/temp_dir.h"

namespace crv::linux_platform {
namespace {

using mpv::NotificationKind;

// Only the kind is set and the other fields keep their defaults, so a test fills in just the
// fields that its notification is about.
mpv::Notification note(NotificationKind kind) {
    mpv::Notification n;
    n.kind = kind;
    return n;
}

// The duration is in microseconds: 20'000'000 stands for twenty seconds.
mpv::Notification item(std::string id, std::string title, std::int64_t duration_us = 0) {
    mpv::Notification n = note(NotificationKind::Metadata);
    n.metadata.item_id = std::move(id);
    n.metadata.title = std::move(title);
    n.metadata.duration_us = duration_us;
    return n;
}

mpv::Notification at(NotificationKind kind, std::int64_t position_us) {
    mpv::Notification n = note(kind);
    n.state.position_us = position_us;
    return n;
}

// Copies the names into strings so that EXPECT_EQ compares their text and order: CanGoNext before
// CanGoPrevious is not equal to the reverse.
std::vector<std::string> names(const MprisChanges& changes) {
    return {changes.properties.begin(), changes.properties.end()};
}

// Each of the three ways to end gets a fresh state, so nothing left by one ending can help the
// next one pass.
TEST(MprisState, ThePlayerAppearsOnceSomethingIsLoadedAndLeavesWhenPlaybackEnds) {
    for (const NotificationKind end : {NotificationKind::Finished, NotificationKind::Cancelled, NotificationKind::Error}) {
        MprisState state;
        // The field is an optional, and EXPECT_FALSE asks whether it is empty. Empty means the
        // player neither appears nor leaves; an optional holding false would fail here too.
        EXPECT_FALSE(state.apply(item("a", "First")).loaded) << "metadata alone loads nothing";
        EXPECT_EQ(state.status(), MprisStatus::Stopped);

        // Loading makes the player appear as paused. Only the separate Playing notification moves
        // it on to playing.
        EXPECT_EQ(state.apply(note(NotificationKind::Loaded)).loaded, std::optional(true));
        EXPECT_EQ(state.status(), MprisStatus::Paused);
        // The player is already shown by now, so this change names the status and leaves the
        // loaded field empty.
        const MprisChanges playing = state.apply(note(NotificationKind::Playing));
        EXPECT_FALSE(playing.loaded);
        EXPECT_EQ(names(playing), std::vector<std::string>{"PlaybackStatus"});
        EXPECT_STREQ(status_name(state.status()), "Playing");

        // Here the optional must hold false, which tells the desktop that the player leaves,
        // unlike the empty value of a step that changes nothing about it.
        const MprisChanges ended = state.apply(note(end));
        EXPECT_EQ(ended.loaded, std::optional(false));
        EXPECT_STREQ(status_name(state.status()), "Stopped");
        EXPECT_EQ(state.metadata(), mpv::ItemMetadata{}) << "an ended item is forgotten";
        EXPECT_EQ(state.track_id(), kNoTrack);
    }
}

TEST(MprisState, AnItemAlreadyShownKeepsItsTrackAndTexts) {
    MprisState state;
    state.apply(item("a", "First", 20'000'000));
    state.apply(note(NotificationKind::Playing));
    // Kept as a copy, so that it can be compared with the track id after later items have been
    // applied.
    const std::string first = state.track_id();
    EXPECT_NE(first, kNoTrack);
    EXPECT_EQ(state.length_us(), 20'000'000);

    // The id decides whether an item is new. This one differs in title and in duration (0 against
    // twenty seconds), yet with the same id it names no property and the first texts stay.
    EXPECT_TRUE(names(state.apply(item("a", "Renamed"))).empty());
    EXPECT_EQ(state.metadata().title, "First");
    EXPECT_EQ(state.track_id(), first);

    // A new item, or one without an id, replaces it under a new track id.
    EXPECT_EQ(names(state.apply(item("b", "Second"))), std::vector<std::string>{"Metadata"});
    const std::string second = state.track_id();
    EXPECT_NE(second, first);
    state.apply(item("", "No id"));
    EXPECT_EQ(state.metadata().title, "No id");
    EXPECT_NE(state.track_id(), second);
}

// The length is part of the metadata, so a new duration is announced as Metadata. The item
// promised 20'000'000 microseconds and the player reports 19'500'000, which is the value kept.
TEST(MprisState, ThePlayersDurationWinsOverTheItemsOnceKnown) {
    MprisState state;
    state.apply(item("a", "First", 20'000'000));
    mpv::Notification duration = note(NotificationKind::Duration);
    duration.state.duration_us = 19'500'000;
    state.apply(note(NotificationKind::Playing));
    EXPECT_EQ(names(state.apply(duration)), std::vector<std::string>{"Metadata"});
    EXPECT_EQ(state.length_us(), 19'500'000);
}

TEST(MprisState, PositionsAreKeptQuietlyAndJumpsAreAnnounced) {
    MprisState state;
    state.apply(note(NotificationKind::Playing));
    // MPRIS clients work out the running position themselves, so an ordinary position update is
    // stored for later queries but names no property and announces no jump.
    const MprisChanges position = state.apply(at(NotificationKind::Position, 1'500'000));
    EXPECT_TRUE(position.properties.empty());
    EXPECT_FALSE(position.seeked_us);
    EXPECT_EQ(state.position_us(), 1'500'000);

    // The jump carries the new absolute position, not the distance: from 1'500'000 to 12'000'000
    // it reports 12'000'000.
    EXPECT_EQ(state.apply(at(NotificationKind::SeekPerformed, 12'000'000)).seeked_us, std::optional<std::int64_t>(12'000'000));
    EXPECT_EQ(state.position_us(), 12'000'000);

    // Once ended, a jump is nobody's business.
    state.apply(note(NotificationKind::Finished));
    // The end sets the position back to the start, so the next item does not begin with the old
    // one's position.
    EXPECT_EQ(state.position_us(), 0);
    EXPECT_FALSE(state.apply(at(NotificationKind::SeekPerformed, 3'000'000)).seeked_us);
}

// The target is position plus offset, held between 0 and the largest 64-bit value. The function is
// given no item length, so a target beyond the end of the item is not cut down here.
TEST(MprisState, ASeekLandsBetweenTheStartAndTheEndOfTheRange) {
    // The extremes are there because a plain sum would overflow: 5'000'000 + kMax does not fit,
    // and signed overflow is undefined in C++. The result has to stop at kMax instead.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t position;
        std::int64_t offset;
        std::int64_t target;
    } cases[] = {
        {5'000'000, 10'000'000, 15'000'000},
        {5'000'000, -2'000'000, 3'000'000},
        {5'000'000, -9'000'000, 0},
        {5'000'000, kMax, kMax},
        {5'000'000, kMin, 0},
        // The player may report a position before the start.
        {-1'000'000, kMin, 0},
        {-1'000'000, 3'000'000, 2'000'000},
        {kMin, kMin, 0},
        {kMax, kMax, kMax},
        {kMax, kMin, 0},
    };
    for (const auto& c : cases) {
        // The operands go into the message because a failure would otherwise show only the two
        // targets and not which row they belong to.
        EXPECT_EQ(seek_target_us(c.position, c.offset), c.target) << c.position << " + " << c.offset;
    }
}

TEST(MprisState, QueueAndRateChangesNameTheirProperties) {
    MprisState state;
    state.apply(note(NotificationKind::Playing));
    // The queue flags sit on the notification itself, while speed, position and duration are in
    // its state member.
    mpv::Notification queue = note(NotificationKind::QueueState);
    queue.can_go_next = true;
    EXPECT_EQ(names(state.apply(queue)), std::vector<std::string>{"CanGoNext"});
    EXPECT_TRUE(state.can_go_next());
    // Changes come from comparing with what is already kept, so repeating a notification causes no
    // traffic to the desktop.
    EXPECT_TRUE(names(state.apply(queue)).empty()) << "the same queue again changes nothing";
    // Both flags flip at once, from next only to previous only, so both names must be in the one
    // answer.
    queue.can_go_next = false;
    queue.can_go_previous = true;
    EXPECT_EQ(names(state.apply(queue)), (std::vector<std::string>{"CanGoNext", "CanGoPrevious"}));

    mpv::Notification rate = note(NotificationKind::Rate);
    rate.state.speed = 1.5;
    EXPECT_EQ(names(state.apply(rate)), std::vector<std::string>{"Rate"});
    // An exact comparison works here because 1.5 has an exact binary form.
    EXPECT_EQ(state.rate(), 1.5);
}

// ---- artwork ----

class ArtworkTest : public ::testing::Test {
protected:
    // Lists the artwork folder as it is now. The order of a directory listing is unspecified, so
    // the tests take front() only after checking that there is a single file.
    std::vector<std::filesystem::path> files() const {
        // Iterating over a missing folder would throw, and before the first image the folder does
        // not exist.
        if (!std::filesystem::exists(m_dir)) {
            return {};
        }
        return {std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()};
    }

    // Must stay above the path below, which is built from it: members are initialised in the order
    // of their declaration.
    const testing::TempDir m_temp;
    // Not there yet: the artwork file makes its folder.
    const std::filesystem::path m_dir = std::filesystem::path(m_temp.path()) / "artwork";
};

// What follows the comma is read as base64 even when the URL does not say so: the row without a
// media type or a base64 mark still turns QUJD into ABC.
TEST_F(ArtworkTest, DataUrlsDecodeToTheirBytesAndAnythingElseToNothing) {
    struct Case {
        std::string data_url;
        // An empty optional means that decoding must fail, which is different from decoding to no
        // bytes.
        std::optional<std::string> bytes;
    };
    const std::vector<Case> cases{
        {"data:image/png;base64,iVBORw==", std::string("\x89PNG")},
        {"data:image/jpeg;base64,/9j/4A==", std::string("\xFF\xD8\xFF\xE0")},
        {"data:,QUJD", std::string("ABC")},
        {"data:image/png;base64,QUI=", std::string("AB")},
        {"no comma at all", std::nullopt},
        {"data:image/png;base64,", std::nullopt},
        {"data:image/png;base64,QUJ", std::nullopt},   // not a whole block
        {"data:image/png;base64,QU*D", std::nullopt},  // outside the alphabet
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<std::uint8_t>> decoded = decode_artwork(c.data_url);
        // This has to be an ASSERT: when only one side has a value, the comparison below would
        // read an empty optional.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value()) << c.data_url;
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes) << c.data_url;
        }
    }
}

TEST_F(ArtworkTest, EachImageGetsAFileOfItsOwnAndOnlyTheLatestIsKept) {
    std::optional<std::string> first;
    {
        // The inner block ends the life of this object, and the check after the block relies on
        // its destructor having removed the last file.
        ArtworkFile artwork(m_dir);
        first = artwork.replace("data:,QUJD");
        ASSERT_TRUE(first);
        ASSERT_EQ(files().size(), 1U);
        EXPECT_EQ(*first, file_url(files().front()));
        std::ifstream in(files().front(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ABC");

        // The second image gets a new name and the first file goes away, so the URL changes while
        // the folder still holds one file.
        const std::optional<std::string> second = artwork.replace("data:,REVG");
        ASSERT_TRUE(second);
        EXPECT_NE(*second, *first) << "clients keep images by their URL";
        EXPECT_EQ(files().size(), 1U);

        // A URL that cannot be decoded returns nothing and must fail before the old file is
        // touched, so the URL given out earlier still works.
        EXPECT_FALSE(artwork.replace("broken"));
        EXPECT_EQ(files().size(), 1U) << "a broken image keeps the previous one";
    }
    EXPECT_TRUE(files().empty()) << "nothing is left behind";
}

TEST(ArtworkUrl, PathsAreEscapedForAUrl) {
    EXPECT_EQ(file_url("/home/ann/.cache/velinor-desktop/artwork/art-1"),
              "file:///home/ann/.cache/velinor-desktop/artwork/art-1");
    // Escaping works on bytes: the space becomes %20, the percent sign %25, and é gives two
    // escapes because UTF-8 stores it in two bytes. Slashes stay, as they separate the folders.
    EXPECT_EQ(file_url("/tmp/my cache/100%/é"), "file:///tmp/my%20cache/100%25/%C3%A9");
}

}  // namespace
}  // namespace crv::linux_platform
