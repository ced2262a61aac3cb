#include "windows/placement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform_abi/placement.h"

namespace crv::windows {
namespace {

using platform_abi::WindowPosition;
using platform_abi::WindowRect;

TEST(FitToWorkArea, WorkedExamples) {
    struct Case {
        const char* name;
        WindowRect in;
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
        SCOPED_TRACE(c.name);
        const WindowRect out = fit_to_work_area_in(c.in, c.work_area);
        EXPECT_EQ(out.has_position, c.out.has_position);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.width, c.out.width);
        EXPECT_EQ(out.height, c.out.height);
    }
}

TEST(WindowPosition, IsRelativeToTheWorkAreasCorner) {
    struct Case {
        const char* name;
        std::optional<ScreenRect> window, work_area;
        std::optional<WindowPosition> position;
    };
    const Case cases[] = {
        {"plain", ScreenRect{100, 50, 900, 650}, ScreenRect{0, 0, 1920, 1040}, WindowPosition{100, 50}},
        {"taskbar on the left", ScreenRect{100, 50, 900, 650}, ScreenRect{60, 0, 1920, 1080}, WindowPosition{40, 50}},
        {"second monitor to the left", ScreenRect{-1800, 100, -1000, 700}, ScreenRect{-1920, 0, 0, 1040},
         WindowPosition{120, 100}},
        {"partly off the work area", ScreenRect{-8, -8, 1928, 1048}, ScreenRect{0, 0, 1920, 1040},
         WindowPosition{-8, -8}},
        {"no window", std::nullopt, ScreenRect{0, 0, 1920, 1040}, std::nullopt},
        {"no monitor", ScreenRect{0, 0, 10, 10}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto position = window_position_in(c.window, c.work_area);
        ASSERT_EQ(position.has_value(), c.position.has_value());
        if (position) {
            EXPECT_EQ(position->x, c.position->x);
            EXPECT_EQ(position->y, c.position->y);
        }
    }
}

// The geometry text and the rescaling are the shared rules; here they run as
// the Windows build compiles them.
TEST(PlacementWindows, GeometryAndRescaleWorkedExamples) {
    platform_abi::InitialPlacement placement;
    placement.physical_width = 1600;
    placement.physical_height = 900;
    EXPECT_EQ(platform_abi::format_player_geometry(placement), "1600x900");
    placement.has_position = true;
    placement.x = 10;
    placement.y = 20;
    EXPECT_EQ(platform_abi::format_player_geometry(placement), "1600x900+10+20");

    const auto rescaled = platform_abi::rescale_size(1.25F, 1.0F, 1600, 900, false);
    ASSERT_TRUE(rescaled);
    EXPECT_EQ(rescaled->width, 2000);
    EXPECT_EQ(rescaled->height, 1125);
    EXPECT_FALSE(platform_abi::rescale_size(1.005F, 1.0F, 1600, 900, false));
}

// The system side, for real: the primary work area and a real window.
TEST(PlacementWindows, ReadsTheSystemsWorkAreaAndAWindowsPosition) {
    RECT expected{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0));
    const auto work_area = primary_work_area();
    ASSERT_TRUE(work_area);
    EXPECT_EQ(work_area->right - work_area->left, expected.right - expected.left);
    EXPECT_EQ(work_area->bottom - work_area->top, expected.bottom - expected.top);

    const WindowRect fitted = fit_to_work_area({false, 0, 0, 400, 300});
    EXPECT_TRUE(fitted.has_position);
    EXPECT_EQ(fitted.x, (expected.right - expected.left - 400) / 2);

    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, expected.left + 30, expected.top + 40, 200, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const auto position = window_position(window);
    DestroyWindow(window);
    ASSERT_TRUE(position);
    EXPECT_EQ(position->x, 30);
    EXPECT_EQ(position->y, 40);
    EXPECT_FALSE(window_position(nullptr));
}

}  // namespace
}  // namespace crv::windows
