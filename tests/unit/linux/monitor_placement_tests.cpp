/*
 * Runs a table of window rectangles through the placement function and compares every field of the
 * result. Each case brings its own monitors and work area, so the cases do not depend on each
 * other. Positions go in and come out relative to the work area's origin, while monitors are given
 * in screen coordinates.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "linux/monitor_placement.h"

namespace crv::linux_platform {
namespace {

using platform_abi::WindowRect;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Two monitors side by side, the right one primary (listed first), under a
// work area that leaves a 30 pixel panel along the top of both.
const std::vector<ScreenArea> kTwoMonitors = {{1920, 0, 1920, 1080}, {0, 0, 1920, 1080}};
// With this origin a screen y of 105 is expected as 75.
const ScreenArea kWorkArea{0, 30, 3840, 1050};

TEST(MonitorPlacement, PlacesTheWindowOnOneMonitor) {
    struct Case {
        const char* name;
        WindowRect rect;
        std::vector<ScreenArea> monitors;
        ScreenArea work_area;
        WindowRect expected;
    };
    // The first case centres 1600 × 900 in the right monitor's usable part, 1920 × 1050 from y 30:
    // x is 1920 + 160 = 2080, and y is 30 + 75 - 30 = 75. The straddling window covers 420 pixels
    // of the left monitor and 380 of the right, so it goes left and ends flush at 1920 - 800 =
    // 1120.
    const std::vector<Case> cases = {
        {"new window centred on the primary monitor, below the panel", {false, 0, 0, 1600, 900}, kTwoMonitors, kWorkArea, {true, 2080, 75, 1600, 900}},
        {"saved on the second monitor stays", {true, 100, 100, 800, 600}, kTwoMonitors, kWorkArea, {true, 100, 100, 800, 600}},
        {"straddling the edge moves onto the monitor holding most of it", {true, 1500, 100, 800, 600}, kTwoMonitors, kWorkArea, {true, 1120, 100, 800, 600}},
        {"right of a monitor that is gone comes back on the nearest", {true, 5000, 100, 800, 600}, kTwoMonitors, kWorkArea, {true, 3040, 100, 800, 600}},
        {"far above and left comes back on the nearest", {true, -100000, -100000, 800, 600}, kTwoMonitors, kWorkArea, {true, 0, 0, 800, 600}},
        {"at the end of the coordinate range comes back without overflow", {true, kMax, kMax, 800, 600}, kTwoMonitors, kWorkArea, {true, 3040, 450, 800, 600}},
        {"wider than its monitor is cut to it", {true, 10, 10, 3000, 900}, kTwoMonitors, kWorkArea, {true, 0, 10, 1920, 900}},
        {"empty monitors are ignored", {false, 0, 0, 1600, 900}, {{0, 0, 0, 0}, {0, 0, -5, 1080}, {1920, 0, 1920, 1080}}, kWorkArea, {true, 2080, 75, 1600, 900}},
        {"a monitor outside the work area is used whole", {false, 0, 0, 1600, 900}, {{1920, 0, 1920, 1080}}, {0, 30, 1920, 1050}, {true, 2080, 60, 1600, 900}},
        {"no monitors: the work area is the one monitor", {false, 0, 0, 1600, 900}, {}, kWorkArea, {true, 1120, 75, 1600, 900}},
        {"no monitors and an empty work area keep a position", {true, 10, 20, 800, 600}, {}, {0, 0, 0, 0}, {true, 10, 20, 800, 600}},
        {"no monitors and an empty work area drop a negative position", {true, -1, 20, 800, 600}, {}, {0, 0, 0, 0}, {false, -1, 20, 800, 600}},
    };
    for (const Case& c : cases) {
        const WindowRect got = place_on_monitor(c.rect, c.monitors, c.work_area);
        EXPECT_EQ(got.has_position, c.expected.has_position) << c.name;
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

}  // namespace
}  // namespace crv::linux_platform
