// Clipping a paint's rectangles to its frame.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "platform_abi/pixel_rect.h"

namespace crv::platform_abi {
namespace {

struct ClipCase {
    PixelRect rect;
    std::optional<PixelRect> inside;  // in a 100 × 50 frame
};

TEST(ClipRect, KeepsThePartInsideTheFrame) {
    const ClipCase cases[] = {
        {{10, 5, 20, 10}, PixelRect{10, 5, 20, 10}},    // wholly inside
        {{-5, -5, 20, 20}, PixelRect{0, 0, 15, 15}},    // over the top-left corner
        {{90, 40, 20, 20}, PixelRect{90, 40, 10, 10}},  // over the bottom-right corner
        {{100, 0, 5, 5}, std::nullopt},                 // just right of the frame
        {{0, 0, 0, 10}, std::nullopt},                  // empty
        {{0, 0, -10, 10}, std::nullopt},                // negative size
        {{INT_MAX, 0, INT_MAX, 10}, std::nullopt},      // its sum overflows 32 bits
        {{-10, 0, INT_MAX, INT_MAX}, PixelRect{0, 0, 100, 50}},
    };
    for (const ClipCase& c : cases) {
        const std::optional<PixelRect> got = clip_rect(c.rect, 100, 50);
        ASSERT_EQ(got.has_value(), c.inside.has_value()) << c.rect.x << "," << c.rect.y;
        if (got) {
            EXPECT_EQ(got->x, c.inside->x);
            EXPECT_EQ(got->y, c.inside->y);
            EXPECT_EQ(got->width, c.inside->width);
            EXPECT_EQ(got->height, c.inside->height);
        }
    }
}

}  // namespace
}  // namespace crv::platform_abi
