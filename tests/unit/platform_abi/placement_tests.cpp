/*
 * Checks placement arithmetic on plain numbers, without opening a window: fitting a rectangle into
 * a work area, writing a geometry text, rescaling a size and rounding to 32 bits. The tests share
 * no state. An empty optional stands for an unknown work area on the way in and for no new size on
 * the way out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform_abi/placement.h"

namespace crv::platform_abi {
namespace {

TEST(Placement, FitsIntoTheWorkArea) {
    struct Case {
        const char* name;
        WindowRect rect;
        std::optional<WindowSize> area;
        WindowRect expected;
    };
    // Centring gives (1920 - 1600) / 2 = 160 and (1040 - 900) / 2 = 70. A window that overflows
    // moves back by its own size, to 1920 - 1600 = 320 and 1040 - 900 = 140. With no work area a
    // negative coordinate only clears has_position; x and y keep their values.
    const std::vector<Case> cases = {
        {"centred without position", {false, 0, 0, 1600, 900}, WindowSize{1920, 1040}, {true, 160, 70, 1600, 900}},
        {"too wide", {true, 100, 10, 2500, 900}, WindowSize{1920, 1040}, {true, 0, 10, 1920, 900}},
        {"overflows right and bottom", {true, 1000, 500, 1600, 900}, WindowSize{1920, 1040}, {true, 320, 140, 1600, 900}},
        {"negative raised to zero", {true, -50, -20, 800, 600}, WindowSize{1920, 1040}, {true, 0, 0, 800, 600}},
        {"no work area keeps position", {true, 10, 20, 800, 600}, std::nullopt, {true, 10, 20, 800, 600}},
        {"no work area, negative", {true, -1, 20, 800, 600}, std::nullopt, {false, -1, 20, 800, 600}},
        {"no work area, no position", {false, 0, 0, 800, 600}, std::nullopt, {false, 0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const WindowRect got = fit_rect_to_work_area(c.rect, c.area);
        EXPECT_EQ(got.has_position, c.expected.has_position) << c.name;
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

TEST(Placement, PlayerGeometryText) {
    InitialPlacement placement;
    placement.physical_width = 1600;
    placement.physical_height = 900;
    EXPECT_EQ(format_player_geometry(placement), "1600x900");
    placement.has_position = true;
    placement.x = 10;
    placement.y = 20;
    EXPECT_EQ(format_player_geometry(placement), "1600x900+10+20");
}

TEST(Placement, Rescale) {
    const std::optional<WindowSize> scaled = rescale_size(1.25F, 1.0F, 1600, 900, false);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width, 2000);
    EXPECT_EQ(scaled->height, 1125);
    // A scale change of 0.005 is too small to act on, though 1600 × 1.005 would be 1608.
    EXPECT_FALSE(rescale_size(1.005F, 1.0F, 1600, 900, false));
    EXPECT_FALSE(rescale_size(1.25F, 1.0F, 1600, 900, true));
    EXPECT_FALSE(rescale_size(1.25F, 0.0F, 1600, 900, false));
    EXPECT_FALSE(rescale_size(std::nanf(""), 1.0F, 1600, 900, false));
}

TEST(Placement, RoundingSaturatesAndRoundsHalvesAway) {
    EXPECT_EQ(round_saturated(2.5), 3);
    EXPECT_EQ(round_saturated(-2.5), -3);
    // Converting an out-of-range double or a NaN to an integer is undefined in C++, so these
    // inputs need defined results: the nearest limit, or 0 for NaN.
    EXPECT_EQ(round_saturated(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(round_saturated(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(round_saturated(std::nan("")), 0);
}

}  // namespace
}  // namespace crv::platform_abi
