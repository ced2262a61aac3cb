#include "linux/dirty_copy.h"

#include <algorithm>
#include <cstring>

namespace crv::linux_platform {

namespace {

constexpr std::int64_t kBytesPerPixel = 4;

}  // namespace

void copy_rects(const PixelBuffer& target, const platform_abi::PixelFrame& frame,
                std::span<const platform_abi::PixelRect> rects) {
    if (target.bgra == nullptr || frame.bgra == nullptr) {
        return;
    }
    // 64-bit arithmetic: x + width of a hostile rectangle may overflow 32 bits.
    const std::int64_t right_edge = std::min<std::int64_t>(target.width, frame.width);
    const std::int64_t bottom_edge = std::min<std::int64_t>(target.height, frame.height);
    for (const platform_abi::PixelRect& rect : rects) {
        const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
        const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
        const std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, right_edge);
        const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, bottom_edge);
        if (left >= right || top >= bottom) {
            continue;
        }
        const std::size_t row_bytes = static_cast<std::size_t>((right - left) * kBytesPerPixel);
        for (std::int64_t row = top; row < bottom; ++row) {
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
