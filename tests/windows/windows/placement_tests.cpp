/*
 * Checks the window placement arithmetic: fitting a rectangle into a work area, reading a window's
 * position, building the player's geometry text and rescaling a size. The table tests call the
 * functions ending in `_in` with the work areas passed in, so they need no particular monitors.
 * The last test calls the variants that ask the system and compares them with what Win32 reports.
 * A WindowRect holds a size and a position counted from the primary work area's corner, while a
 * ScreenRect holds left, top, right and bottom edges in screen coordinates.
 */
#include "windows/placement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform_abi/placement.h"

namespace crv::windows {
namespace {

using platform_abi::WindowPosition;
using platform_abi::WindowRect;

// Compares x and y even when `has_position` is false, because a rectangle that could not be placed
// must still carry its input values.
void expect_rect(const WindowRect& out, const WindowRect& expected) {
    EXPECT_EQ(out.has_position, expected.has_position);
    EXPECT_EQ(out.x, expected.x);
    EXPECT_EQ(out.y, expected.y);
    EXPECT_EQ(out.width, expected.width);
    EXPECT_EQ(out.height, expected.height);
}

// The size is cut to the work area first, then the position is centred or moved inside. Centring
// 1600x900 in 1920x1040 gives (1920-1600)/2 = 160 and (1040-900)/2 = 70. An 800x600 window at
// 1500,900 moves back to 1920-800 = 1120 and 1040-600 = 440. With the taskbar on the left only
// 1860 pixels of width remain, so x becomes 130.
TEST(FitToWorkArea, WorkedExamplesOnOneMonitor) {
    struct Case {
        const char* name;
        WindowRect in;
        // With no work area nothing is resized or centred, and a position with a negative x loses
        // `has_position`.
        std::optional<ScreenRect> work_area;
        WindowRect out;
    };
    const ScreenRect full_hd{0, 0, 1920, 1040};
    // A taskbar on the left or at the top moves the work area's corner; the
    // placement is relative to that corner, so only the size counts.
    const ScreenRect taskbar_left{60, 0, 1920, 1080};
    const Case cases[] = {
        {"centred without position", {false, 0, 0, 1600, 900}, full_hd, {true, 160, 70, 1600, 900}},
        {"wider than the work area", {true, 100, 50, 2500, 900}, full_hd, {true, 0, 50, 1920, 900}},
        {"taller than the work area", {true, 10, 20, 800, 1200}, full_hd, {true, 10, 0, 800, 1040}},
        {"overflowing right and bottom", {true, 1500, 900, 800, 600}, full_hd, {true, 1120, 440, 800, 600}},
        {"negative position", {true, -40, -10, 800, 600}, full_hd, {true, 0, 0, 800, 600}},
        {"work area with an offset corner", {false, 0, 0, 1600, 900}, taskbar_left, {true, 130, 90, 1600, 900}},
        {"no work area, position kept", {true, 10, 20, 800, 600}, std::nullopt, {true, 10, 20, 800, 600}},
        {"no work area, negative", {true, -5, 20, 800, 600}, std::nullopt, {false, -5, 20, 800, 600}},
        {"no work area, no position", {false, 0, 0, 800, 600}, std::nullopt, {false, 0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        // The checks fail inside a shared helper, so this trace is what tells which case failed.
        SCOPED_TRACE(c.name);
        // The monitor a positioned window is on is the primary one here.
        expect_rect(fit_to_work_area_in(c.in, c.work_area, c.work_area), c.out);
    }
}

// Positions are relative to the primary work area's corner across the whole
// desktop; a window is fitted into the work area of the monitor it is on.
TEST(FitToWorkArea, AWindowOnAnotherMonitorStaysThere) {
    struct Case {
        const char* name;
        WindowRect in;
        // `primary` supplies the origin that positions count from; `monitor` supplies the bounds
        // to fit into, and `primary` replaces it when it is empty.
        ScreenRect primary;
        std::optional<ScreenRect> monitor;
        WindowRect out;
    };
    const ScreenRect primary{0, 0, 1920, 1040};
    // Its right edge is 0, so an 800 wide window can start no further right than -800.
    const ScreenRect left{-1920, 0, 0, 1040};
    // The bottom edge is -40, so a 600 high window starts at -640 at the lowest; one 1200 high is
    // cut to 1040 and starts at -1080.
    const ScreenRect above{0, -1080, 1920, -40};  // its taskbar at the bottom
    // Its top lies above the primary's, so y = -150 is inside it and must not be raised to 0.
    const ScreenRect right_taller{1920, -200, 3360, 2360};
    // In the far-off case x plus the width is 2147483800, more than a signed 32-bit integer holds,
    // yet the result must still be the nearest edge.
    const Case cases[] = {
        {"inside the left monitor", {true, -1800, 100, 800, 600}, primary, left, {true, -1800, 100, 800, 600}},
        {"over the left monitor's right edge", {true, -500, 100, 800, 600}, primary, left, {true, -800, 100, 800, 600}},
        {"past the left monitor's left edge", {true, -2000, 100, 800, 600}, primary, left, {true, -1920, 100, 800, 600}},
        {"larger than the left monitor", {true, -1800, 100, 2500, 1200}, primary, left, {true, -1920, 0, 1920, 1040}},
        {"above, taller than its work area", {true, 100, -1000, 800, 1200}, primary, above, {true, 100, -1080, 800, 1040}},
        {"above, over its bottom edge", {true, 100, -500, 800, 600}, primary, above, {true, 100, -640, 800, 600}},
        {"right monitor reaching higher", {true, 2000, -150, 800, 600}, primary, right_taller, {true, 2000, -150, 800, 600}},
        // The primary work area's corner is the origin, wherever its taskbar is.
        {"left monitor, primary taskbar on the left", {true, -1900, 10, 800, 600}, ScreenRect{60, 0, 1920, 1080}, left, {true, -1900, 10, 800, 600}},
        {"monitor unknown: the primary one", {true, -1800, 100, 800, 600}, primary, std::nullopt, {true, 0, 100, 800, 600}},
        {"without position: centred on the primary", {false, -1800, 100, 800, 600}, primary, left, {true, 560, 220, 800, 600}},
        // A hand-edited settings file may hold anything.
        {"far beyond any monitor", {true, 2147483000, -2147483000, 800, 600}, primary, left, {true, -800, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_rect(fit_to_work_area_in(c.in, c.primary, c.monitor), c.out);
    }
}

// The position is the window's left and top minus the work area's: 100 - 60 = 40 with a taskbar on
// the left. Unlike fitting, this keeps negative results.
TEST(WindowPosition, IsRelativeToThePrimaryWorkAreasCorner) {
    struct Case {
        const char* name;
        std::optional<ScreenRect> window, primary;
        std::optional<WindowPosition> position;
    };
    const Case cases[] = {
        {"plain", ScreenRect{100, 50, 900, 650}, ScreenRect{0, 0, 1920, 1040}, WindowPosition{100, 50}},
        {"taskbar on the left", ScreenRect{100, 50, 900, 650}, ScreenRect{60, 0, 1920, 1080}, WindowPosition{40, 50}},
        {"second monitor to the left", ScreenRect{-1800, 100, -1000, 700}, ScreenRect{0, 0, 1920, 1040},
         WindowPosition{-1800, 100}},
        {"second monitor above", ScreenRect{200, -900, 1000, -300}, ScreenRect{0, 0, 1920, 1040},
         WindowPosition{200, -900}},
        {"partly off the work area", ScreenRect{-8, -8, 1928, 1048}, ScreenRect{0, 0, 1920, 1040},
         WindowPosition{-8, -8}},
        {"no window", std::nullopt, ScreenRect{0, 0, 1920, 1040}, std::nullopt},
        {"no monitor", ScreenRect{0, 0, 10, 10}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto position = window_position_in(c.window, c.primary);
        // Must be an assertion that ends the test, since the expected position is dereferenced
        // below.
        ASSERT_EQ(position.has_value(), c.position.has_value());
        if (position) {
            EXPECT_EQ(position->x, c.position->x);
            EXPECT_EQ(position->y, c.position->y);
        }
    }
}

// The player takes its window's position in screen coordinates.
TEST(PlayerGeometry, IsInScreenCoordinates) {
    // The reverse conversion: the work area's corner is added back, so 10 becomes 70 with a left
    // edge of 60. The plus sign is a separator and a negative number keeps its own sign, hence
    // "+-1800".
    struct Case {
        const char* name;
        bool has_position;
        std::int32_t x, y;
        std::optional<ScreenRect> primary;
        const char* text;
    };
    const Case cases[] = {
        {"without position", false, 0, 0, ScreenRect{60, 0, 1920, 1080}, "1600x900"},
        {"on the primary monitor", true, 10, 20, ScreenRect{0, 0, 1920, 1040}, "1600x900+10+20"},
        {"taskbar on the left", true, 10, 20, ScreenRect{60, 0, 1920, 1080}, "1600x900+70+20"},
        {"on a monitor to the left", true, -1800, 100, ScreenRect{0, 0, 1920, 1040}, "1600x900+-1800+100"},
        {"no work area", true, 10, 20, std::nullopt, "1600x900+10+20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_abi::InitialPlacement placement;
        placement.has_position = c.has_position;
        placement.x = c.x;
        placement.y = c.y;
        placement.physical_width = 1600;
        placement.physical_height = 900;
        EXPECT_EQ(player_geometry_in(placement, c.primary), c.text);
    }
}

// The rescaling is the shared rule; here it runs as the Windows build
// compiles it.
TEST(PlacementWindows, RescaleWorkedExamples) {
    // 1600 and 900 are multiplied by 1.25 / 1.0.
    const auto rescaled = platform_abi::rescale_size(1.25F, 1.0F, 1600, 900, false);
    ASSERT_TRUE(rescaled);
    EXPECT_EQ(rescaled->width, 2000);
    EXPECT_EQ(rescaled->height, 1125);
    // A scale difference of half a percent yields no new size.
    EXPECT_FALSE(platform_abi::rescale_size(1.005F, 1.0F, 1600, 900, false));
}

// The system side, for real: the primary work area and a real window.
TEST(PlacementWindows, ReadsTheSystemsWorkAreaAndAWindowsPosition) {
    RECT expected{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0));
    const auto work_area = primary_work_area();
    ASSERT_TRUE(work_area);
    // Only the extents are compared here; the corner is covered by the real window below.
    EXPECT_EQ(work_area->right - work_area->left, expected.right - expected.left);
    EXPECT_EQ(work_area->bottom - work_area->top, expected.bottom - expected.top);

    const WindowRect fitted = fit_to_work_area({false, 0, 0, 400, 300});
    EXPECT_TRUE(fitted.has_position);
    // The work area's left edge is absent from this sum because the result is already relative to
    // it.
    EXPECT_EQ(fitted.x, (expected.right - expected.left - 400) / 2);
    // Far left of every monitor: fitted to the nearest one, the only one here.
    const WindowRect far_left = fit_to_work_area({true, -5000, 30, 400, 300});
    EXPECT_TRUE(far_left.has_position);
    EXPECT_EQ(far_left.x, 0);
    EXPECT_EQ(far_left.y, 30);

    // Placed 30 and 40 from the work area's corner, so the expected position holds wherever the
    // taskbar is. A popup has no frame, and without WS_VISIBLE it stays hidden.
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, expected.left + 30, expected.top + 40, 200, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const auto position = window_position(window);
    // Destroyed before the assertion, so a failure leaves no window behind.
    DestroyWindow(window);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->x, 30);
    EXPECT_EQ(position->y, 40);
    EXPECT_FALSE(window_position(nullptr));
}

}  // namespace
}  // namespace crv::windows
