/*
 * Replays short sequences of button presses through a ClickCounter and checks the series count
 * after each one. Every case gets a fresh counter with its own limits, so no series carries over
 * into the next case. Within a case the presses share one counter, so their order matters.
 */
#include "platform_abi/click_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace crv::platform_abi {
namespace {

struct Press {
    unsigned int button;
    std::int32_t x;
    std::int32_t y;
    std::uint64_t time_ms;
    // What press() must return and count() must still report afterwards.
    std::int32_t count;
};

struct Case {
    const char* name;
    ClickLimits limits;
    std::vector<Press> presses;
};

TEST(ClickCounter, PressesCloseInTimeAndPlaceCountUpToThree) {
    // A rectangle wider than tall, as a system setting may give.
    const ClickLimits wide{500, 8, 2};
    // The limits are inclusive. From 10, 10 at 1000 ms, a press at 18, 8 and 1500 ms differs by
    // exactly 8, 2 and 500 and counts as 2, while 19, 7 or 1501 ms starts again at 1.
    const std::vector<Case> cases = {
        {"double, triple, then a new series", wide, {{1, 10, 10, 1000, 1}, {1, 12, 11, 1200, 2}, {1, 12, 11, 1700, 3}, {1, 12, 11, 1800, 1}}},
        {"exactly at the limits still counts", wide, {{1, 10, 10, 1000, 1}, {1, 18, 8, 1500, 2}}},
        {"a moment too late", wide, {{1, 10, 10, 1000, 1}, {1, 10, 10, 1501, 1}}},
        {"too far sideways", wide, {{1, 10, 10, 1000, 1}, {1, 19, 10, 1100, 1}}},
        {"too far up", wide, {{1, 10, 10, 1000, 1}, {1, 10, 7, 1100, 1}}},
        {"another button", wide, {{1, 10, 10, 1000, 1}, {2, 10, 10, 1100, 1}, {2, 10, 10, 1200, 2}}},
        // The window system's clock wrapped around between two presses.
        {"a press before the last one", wide, {{1, 10, 10, 4000, 1}, {1, 10, 10, 10, 1}}},
        {"each press measured from the one before", ClickLimits{500, 4, 4}, {{1, 0, 0, 0, 1}, {1, 4, 4, 400, 2}, {1, 8, 8, 800, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCounter clicks(c.limits);
        for (const Press& press : c.presses) {
            EXPECT_EQ(clicks.press(press.button, press.x, press.y, press.time_ms), press.count);
            // The release of a press belongs to the same series.
            EXPECT_EQ(clicks.count(), press.count);
        }
    }
}

}  // namespace
}  // namespace crv::platform_abi
