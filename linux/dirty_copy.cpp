/*
 * Works on BGRA images in memory: copies chosen rectangles from a paint into a buffer, and finds
 * the smallest box around the pixels that differ or are not zero. Copying and comparing both clip
 * to the area the two images share, then address each image by its own width, so their sizes may
 * differ. Both searches start from an inverted box that grows with each hit; if it is still
 * inverted at the end, nothing was found. No state is kept between calls, so changes must be
 * looked for before the same rectangles are copied, as afterwards the two images match there.
 */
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
            // Each image uses its own row length. For row 2, left 3, a frame 10 pixels wide is
            // read at byte (2 * 10 + 3) * 4 = 92, while a target 8 wide is written at (2 * 8 + 3)
            // * 4 = 76.
            const std::uint8_t* from = frame.bgra + (row * frame.width + left) * kBytesPerPixel;
            std::uint8_t* to = target.bgra + (row * target.width + left) * kBytesPerPixel;
            std::memcpy(to, from, row_bytes);
        }
    }
}

std::optional<platform_abi::PixelRect> changed_area(const PixelBuffer& shown, const platform_abi::PixelFrame& frame,
                                                    std::span<const platform_abi::PixelRect> rects) {
    if (shown.bgra == nullptr || frame.bgra == nullptr) {
        return std::nullopt;
    }
    const std::int64_t right_edge = std::min<std::int64_t>(shown.width, frame.width);
    const std::int64_t bottom_edge = std::min<std::int64_t>(shown.height, frame.height);
    // A negative size (a hostile paint) must not read as a change.
    std::int64_t left = std::max<std::int64_t>(right_edge, 0);
    std::int64_t top = std::max<std::int64_t>(bottom_edge, 0);
    // Left and top start at the far edges and right and bottom at 0, so the first differing row
    // sets all four through min and max.
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    const auto pixel_differs = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::memcmp(a, b, kBytesPerPixel) != 0;
    };
    for (const platform_abi::PixelRect& rect : rects) {
        const std::optional<platform_abi::PixelRect> inside =
            platform_abi::clip_rect(rect, right_edge, bottom_edge);
        if (!inside) {
            continue;
        }
        const std::int64_t first = inside->x;
        const std::int64_t end = first + inside->width;
        for (std::int64_t row = inside->y; row < std::int64_t{inside->y} + inside->height; ++row) {
            const std::uint8_t* from = frame.bgra + row * frame.width * kBytesPerPixel;
            const std::uint8_t* was = shown.bgra + row * shown.width * kBytesPerPixel;
            // Besides skipping unchanged rows cheaply, this guarantees a differing pixel between
            // first and end - 1. The two scans below have no bounds check of their own and rely on
            // it to stop.
            if (std::memcmp(from + first * kBytesPerPixel, was + first * kBytesPerPixel,
                            static_cast<std::size_t>((end - first) * kBytesPerPixel)) == 0) {
                continue;
            }
            std::int64_t x = first;
            while (!pixel_differs(from + x * kBytesPerPixel, was + x * kBytesPerPixel)) {
                ++x;
            }
            std::int64_t last = end - 1;
            while (!pixel_differs(from + last * kBytesPerPixel, was + last * kBytesPerPixel)) {
                --last;
            }
            left = std::min(left, x);
            // Right and bottom are exclusive. With a rectangle covering x 10 to 14 and changes at
            // 11 and 13, left becomes 11 and right 14, a width of 3.
            right = std::max(right, last + 1);
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
        }
    }
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return platform_abi::PixelRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                   static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

std::optional<platform_abi::PixelRect> painted_area(const PixelBuffer& buffer) {
    if (buffer.bgra == nullptr || buffer.width <= 0 || buffer.height <= 0) {
        return std::nullopt;
    }
    // Premultiplied: only a pixel of all zeroes leaves what lies below as it
    // is; a clear one with colour still adds light.
    const auto clear = [&](std::int64_t x, std::int64_t y) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, buffer.bgra + (y * buffer.width + x) * kBytesPerPixel, sizeof(pixel));
        return pixel == 0;
    };
    std::int64_t left = buffer.width;
    std::int64_t right = 0;
    std::int64_t top = buffer.height;
    std::int64_t bottom = 0;
    for (std::int64_t y = 0; y < buffer.height; ++y) {
        std::int64_t x = 0;
        while (x < buffer.width && clear(x, y)) {
            ++x;
        }
        if (x == buffer.width) {
            continue;
        }
        left = std::min(left, x);
        std::int64_t last = buffer.width - 1;
        // Columns before right are already in the box, so the scan need not go below it. If right
        // is 8 and this row is painted only up to column 5, last stops at 7 and right stays 8.
        while (last >= right && clear(last, y)) {
            --last;
        }
        right = std::max(right, last + 1);
        top = std::min(top, y);
        // Rows are visited downwards, so the latest painted row is also the lowest.
        bottom = y + 1;
    }
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return platform_abi::PixelRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                   static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

platform_abi::PixelRect whole_frame(const platform_abi::PixelFrame& frame) {
    return {0, 0, frame.width, frame.height};
}

}  // namespace crv::linux_platform
