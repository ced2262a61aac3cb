// Rectangles of a painted frame.
#pragma once

#include <cstdint>
#include <optional>

#include "platform_abi/platform.h"

namespace crv::platform_abi {

// The part of `rect` inside a `width` × `height` frame, or none when nothing
// of it is. The sums are taken in 64 bits: x + width of a hostile rectangle
// may overflow 32.
std::optional<PixelRect> clip_rect(const PixelRect& rect, std::int64_t width, std::int64_t height);

}  // namespace crv::platform_abi
