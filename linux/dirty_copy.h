// Copying the changed parts of a software paint into a layer's own buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// A BGRA image with rows of exactly `width` pixels.
struct PixelBuffer {
    std::uint8_t* bgra = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Copies the rectangles of `frame` named by `rects` into `target` at the same
// coordinates. Each rectangle is clipped to the frame and to the target, so a
// frame larger than the target, or a rectangle reaching outside either, never
// writes or reads past an edge.
void copy_rects(const PixelBuffer& target, const platform_abi::PixelFrame& frame,
                std::span<const platform_abi::PixelRect> rects);

// The smallest rectangle holding every pixel of `frame` within `rects` that
// differs from `shown` at the same coordinates; none when nothing differs.
// Clipped as copy_rects clips.
std::optional<platform_abi::PixelRect> changed_area(const PixelBuffer& shown, const platform_abi::PixelFrame& frame,
                                                    std::span<const platform_abi::PixelRect> rects);

// The smallest rectangle holding every pixel of `buffer` that is not all
// zeroes (premultiplied: fully transparent); none when it is clear.
std::optional<platform_abi::PixelRect> painted_area(const PixelBuffer& buffer);

// The whole frame as one rectangle.
platform_abi::PixelRect whole_frame(const platform_abi::PixelFrame& frame);

}  // namespace crv::linux_platform
