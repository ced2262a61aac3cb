/*
 * Intersects a rectangle with a frame whose origin is (0, 0); x = -10 with width 50 in a frame 100
 * wide gives x = 0, width 40.
 */
#include "platform_abi/pixel_rect.h"

#include <algorithm>

namespace crv::platform_abi {

std::optional<PixelRect> clip_rect(const PixelRect& rect, std::int64_t width, std::int64_t height) {
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, height);
    // Also catches rectangles with a zero or negative size.
    if (left >= right || top >= bottom) {
        return std::nullopt;
    }
    // The narrowing fits: right - left never exceeds rect.width.
    return PixelRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                     static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

}  // namespace crv::platform_abi
