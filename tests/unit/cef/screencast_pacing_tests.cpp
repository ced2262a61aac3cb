// The chromium engine's screencast pacing: which frames are painted, when
// the settling screenshot is taken, and when the view's size is sent again.
#include <gtest/gtest.h>

#include "cef/src/chromium/screencast_pacing.h"

namespace {

using namespace cef_runtime::chromium;
using namespace std::chrono_literals;

// A made-up time that the tests add to, so nothing sleeps or depends on the real clock. The hour
// keeps it clear of the clock's epoch.
const PacingClock::time_point kStart = PacingClock::time_point{} + 1h;

// paint_due has three kinds of answer: no value when the frame is no longer the newest, 0ms when
// it should be painted now, and otherwise how long to wait before asking again.
TEST(ScreencastPacing, PaintsTheNewestFrameNoMoreOftenThanTheFrameRateAllows) {
    struct Case {
        const char* name;
        int frame_rate;
        std::chrono::milliseconds since_last_paint;
        bool newer_frame_came;
        std::optional<std::chrono::milliseconds> expected;
    };
    // The interval is 1000 ms divided by the frame rate: 33 ms at 30 frames a second, 100 ms at
    // 10. A frame that comes 40 ms after the last paint at 10 a second therefore waits another 60
    // ms.
    const Case cases[] = {
        {"a frame overtaken by a newer one is never painted", 30, 1s, true, std::nullopt},
        {"past the interval: now", 30, 34ms, false, 0ms},
        {"exactly the interval: now", 10, 100ms, false, 0ms},
        {"within the interval: what is left", 10, 40ms, false, 60ms},
        {"just painted at one frame a second", 1, 0ms, false, 1000ms},
    };
    for (const Case& c : cases) {
        Pacing pacing;
        pacing.frame_rate = c.frame_rate;
        pacing.last_paint = kStart;
        // The serial stands for this frame. A second arrival makes it outdated, which is how a row
        // with a newer frame gets no value.
        std::uint64_t serial = frame_arrived(pacing);
        if (c.newer_frame_came) {
            frame_arrived(pacing);
        }
        const auto now = kStart + c.since_last_paint;
        EXPECT_EQ(paint_due(pacing, serial, now), c.expected) << c.name;
        // Only a frame painted now starts the clock again.
        EXPECT_EQ(pacing.last_paint, c.expected == 0ms ? now : kStart) << c.name;
    }
}

TEST(ScreencastPacing, RoundsWhatIsLeftUpSoTheRetryIsNeverEarly) {
    Pacing pacing;
    pacing.frame_rate = 30;  // 33 ms
    pacing.last_paint = kStart;
    const std::uint64_t serial = frame_arrived(pacing);
    // Of the 33 ms, 32.1 have passed and 0.9 are left. Cutting that down to whole milliseconds
    // would give 0ms, which means paint now and would be too early.
    EXPECT_EQ(paint_due(pacing, serial, kStart + 32ms + 100us), 1ms);
}

TEST(ScreencastPacing, SettlesOnlyAStillRunningVisibleScreencastOnceAtATime) {
    struct Case {
        const char* name;
        bool newer_frame_came;
        bool screencasting;
        bool hidden;
        bool capturing;
        bool expected;
    };
    // The first row meets every condition, and each later row breaks exactly one, so a failure
    // points at the check that went missing.
    const Case cases[] = {
        {"frames stopped", false, true, false, false, true},
        {"a frame came since", true, true, false, false, false},
        {"no screencast", false, false, false, false, false},
        {"hidden", false, true, true, false, false},
        {"a screenshot is on its way", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        Pacing pacing;
        pacing.screencasting = c.screencasting;
        pacing.hidden = c.hidden;
        pacing.capturing = c.capturing;
        const std::uint64_t serial = frame_arrived(pacing);
        if (c.newer_frame_came) {
            frame_arrived(pacing);
        }
        EXPECT_EQ(begin_settle(pacing, serial), c.expected) << c.name;
        // A settle that begins marks the screenshot as under way; one that is refused leaves the
        // flag as it was, even when it was already set.
        EXPECT_EQ(pacing.capturing, c.capturing || c.expected) << c.name;
    }
}

// The size goes out when it differs from the stored one or when no screencast is running. The new
// size is stored whatever the answer.
TEST(ScreencastPacing, SendsTheSizeOnlyWhenTheRunningScreencastLacksIt) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool screencasting;
        bool expected;
    };
    const Case cases[] = {
        {"same size, screencast running", 800, 600, true, false},
        {"same size, no screencast", 800, 600, false, true},
        {"new width", 801, 600, true, true},
        {"new height", 800, 601, true, true},
    };
    for (const Case& c : cases) {
        Pacing pacing;
        pacing.device_width = 800;
        pacing.device_height = 600;
        pacing.screencasting = c.screencasting;
        EXPECT_EQ(take_device_size(pacing, c.width, c.height), c.expected) << c.name;
        EXPECT_EQ(pacing.device_width, c.width) << c.name;
        EXPECT_EQ(pacing.device_height, c.height) << c.name;
        // With no capture begun, a size that was just sent must not be reported as needing another
        // send.
        EXPECT_FALSE(end_settle(pacing)) << c.name << ": no screenshot was on its way";
    }
}

TEST(ScreencastPacing, ASizeSentDuringTheScreenshotIsSentAgainWhenItIsAnswered) {
    // The screenshot puts back the metrics it began with, so the newer size
    // must go out again, even though the engine already took it.
    Pacing pacing;
    pacing.screencasting = true;
    ASSERT_TRUE(take_device_size(pacing, 800, 600));
    // Begins the screenshot while 800 by 600 is in force, so the resize on the next line falls
    // between its start and its answer.
    ASSERT_TRUE(begin_settle(pacing, frame_arrived(pacing)));
    ASSERT_TRUE(take_device_size(pacing, 1024, 768));
    // True tells the caller that the size changed during the screenshot and has to be sent again.
    EXPECT_TRUE(end_settle(pacing));
    EXPECT_FALSE(pacing.capturing);
    // Same size with the screencast running, which would normally give false. It gives true
    // because end_settle made the stored size count as not sent.
    EXPECT_TRUE(take_device_size(pacing, 1024, 768));
    // Answered once: the next screenshot without a resize changes nothing.
    ASSERT_TRUE(begin_settle(pacing, frame_arrived(pacing)));
    EXPECT_FALSE(end_settle(pacing));
    // The resend above was the only one owed, so the unchanged size is held back again.
    EXPECT_FALSE(take_device_size(pacing, 1024, 768));
}

TEST(ScreencastPacing, AFrameRepeatingTheNewestImageIsNoNewFrame) {
    // A settling screenshot makes Chromium send a frame of what it already
    // sent: taking it as new would paint it and settle again, for ever.
    Pacing pacing;
    const auto image = std::make_shared<const std::string>("png A");
    // The first image has nothing to repeat, but the call remembers it for the next comparison.
    EXPECT_FALSE(repeats_newest_image(pacing, image));
    const std::uint64_t serial = frame_arrived(pacing);
    // A separate string with equal bytes, so the images must be compared by content and not by
    // pointer.
    EXPECT_TRUE(repeats_newest_image(pacing, std::make_shared<const std::string>("png A")));
    // The frame before it stays the newest: its settling screenshot still comes.
    EXPECT_TRUE(is_newest(pacing, serial));
    // Only the newest image is remembered: B takes the place of A, so the A that follows counts as
    // new again.
    EXPECT_FALSE(repeats_newest_image(pacing, std::make_shared<const std::string>("png B")));
    EXPECT_FALSE(repeats_newest_image(pacing, std::make_shared<const std::string>("png A")));
}

// Settling is wanted when the frame was put off or came less than kSettleDelay after the paint
// before it. For a painted frame paint_due has already moved last_paint to now, so settle_wanted
// cannot work out that gap from last_paint afterwards.
TEST(ScreencastPacing, SettlesAfterAFramePutOffOrPaintedInABurstOnly) {
    struct Case {
        const char* name;
        std::chrono::milliseconds since_last_paint;
        bool expected;
    };
    // At 30 frames a second the interval is 33 ms: 40 ms paints at once but still counts as a
    // burst, and 10 ms leaves 23 ms to wait. The last row shows that the limit itself is already
    // outside the burst.
    const Case cases[] = {
        {"painted right after another frame", 40ms, true},
        {"put off by the frame rate", 10ms, true},
        {"an isolated change such as a caret's blink", 500ms, false},
        {"exactly the settling delay after the last paint", kSettleDelay, false},
    };
    for (const Case& c : cases) {
        Pacing pacing;
        pacing.frame_rate = 30;
        pacing.last_paint = kStart;
        const auto interval = paint_due(pacing, frame_arrived(pacing), kStart + c.since_last_paint);
        // The frame is the newest, so there must be a value; stopping here keeps the next line
        // from dereferencing an empty optional.
        ASSERT_TRUE(interval) << c.name;
        EXPECT_EQ(settle_wanted(pacing, *interval), c.expected) << c.name;
    }
}

}  // namespace
