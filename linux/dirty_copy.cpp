#include "linux/dirty_copy.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform_abi/pixel_rect.h"

namespace crv::linux_platform {

namespace {

constexpr std::int64_t kBytesPerPixel = 4;

}  // namespace

void copy_rects(const PixelBuffer& target, const platform_abi::PixelFrame& frame,
                std::span<const platform_abi::PixelRect> rects) {
    if (target.bgra == nullptr || frame.bgra == nullptr) {
        return;
    }
    const std::int64_t right_edge = std::min<std::int64_t>(target.width, frame.width);
    const std::int64_t bottom_edge = std::min<std::int64_t>(target.height, frame.height);
    for (const platform_abi::PixelRect& rect : rects) {
        const std::optional<platform_abi::PixelRect> inside =
            platform_abi::clip_rect(rect, right_edge, bottom_edge);
        if (!inside) {
            continue;
        }
        const std::int64_t left = inside->x;
        const std::size_t row_bytes = static_cast<std::size_t>(inside->width * kBytesPerPixel);
        for (std::int64_t row = inside->y; row < std::int64_t{inside->y} + inside->height; ++row) {
            const std::uint8_t* from = frame.bgra + (row * frame.width + left) * kBytesPerPixel;
            std::uint8_t* to = target.bgra + (row * target.width + left) * kBytesPerPixel;
            std::memcpy(to, from, row_bytes);
        }
    }
}

platform_abi::PixelRect whole_frame(const platform_abi::PixelFrame& frame) {
    return {0, 0, frame.width, frame.height};
}

}  // namespace crv::linux_platform
