/*
 * Runs a table of saved window geometries through compute_initial_placement and compares each
 * field of the placement it returns. A row holds the saved geometry, the display scale the fake
 * platform answers with, and the expected result. The fake is reset and given its answers before
 * the call, and afterwards its call record shows what the computation asked first.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/initial_placement.h"
#include "tests/support/fake_platform.h"

namespace crv::app {
namespace {

using testing::FakePlatform;

struct Case {
    const char* name;
    // The two structures order their sizes differently: the saved geometry has physical before
    // logical, the expected placement logical before physical.
    config::WindowGeometry saved;
    float scale;
    platform_abi::InitialPlacement expected;
};

// With nothing saved, 1600 x 900 is centred in the work area: (1920 - 1600) / 2 = 160 and (1040 -
// 900) / 2 = 70. At scale 1.25 it would need 2000 x 1125 physical pixels, so the physical size is
// cut to 1920 x 1040 at 0,0 while the logical size stays.
TEST(InitialPlacement, FromSavedGeometry) {
    // Work area of the fake: 1920 x 1040.
    const std::vector<Case> cases = {
        {"nothing saved", {}, 1.0F, {true, 160, 70, 1600, 900, 1600, 900, 1.0F, false}},
        {"nothing saved, scale 1.25", {}, 1.25F, {true, 0, 0, 1600, 900, 1920, 1040, 1.25F, false}},
        {"physical size when no logical size", {-1, -1, 1280, 720, 0, 720, 0, false}, 1.0F, {true, 320, 160, 1280, 720, 1280, 720, 1.0F, false}},
        {"logical size preferred, with position", {100, 50, 2000, 1000, 1000, 500, 2.0F, true}, 1.5F, {true, 100, 50, 1000, 500, 1500, 750, 1.5F, true}},
        {"scale not positive becomes 1", {10, 10, 0, 0, 800, 600, 0, false}, 0.0F, {true, 10, 10, 800, 600, 800, 600, 1.0F, false}},
        // The platform fits a negative position to the monitor it is on (the
        // fake has one monitor, so the window moves to its edge).
        {"left of the primary monitor", {-1700, 100, 0, 0, 800, 600, 1.0F, false}, 1.0F, {true, 0, 100, 800, 600, 800, 600, 1.0F, false}},
        {"above the primary monitor", {30, -900, 0, 0, 800, 600, 1.0F, false}, 1.0F, {true, 30, 0, 800, 600, 800, 600, 1.0F, false}},
    };
    for (const Case& c : cases) {
        FakePlatform& fake = FakePlatform::reset();
        testing::FakePlatformAnswers answers;
        answers.display_scale = c.scale;
        fake.set_answers(answers);

        const platform_abi::InitialPlacement got = compute_initial_placement(c.saved, platform_abi::get());
        EXPECT_EQ(got.has_position, c.expected.has_position) << c.name;
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.logical_width, c.expected.logical_width) << c.name;
        EXPECT_EQ(got.logical_height, c.expected.logical_height) << c.name;
        EXPECT_EQ(got.physical_width, c.expected.physical_width) << c.name;
        EXPECT_EQ(got.physical_height, c.expected.physical_height) << c.name;
        EXPECT_FLOAT_EQ(got.scale, c.expected.scale) << c.name;
        EXPECT_EQ(got.maximized, c.expected.maximized) << c.name;
        // The scale query comes first and gets the saved position unchanged, even -1,-1 or one off
        // the monitor.
        EXPECT_EQ(fake.calls().front(), fmt::format("display_scale_at({},{})", c.saved.x, c.saved.y)) << c.name;
    }
}

}  // namespace
}  // namespace crv::app
