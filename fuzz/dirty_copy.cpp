// Copies of a paint's dirty rectangles with hostile rectangles and sizes: no
// byte outside either buffer is touched, every pixel inside a rectangle
// (clipped to both images) takes the frame's pixel at the same place and
// every other pixel stays. The changed area found beforehand is exactly the
// bounds of the pixels the copy changes, and the painted area afterwards the
// bounds of the pixels that are not clear.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "linux/dirty_copy.h"

namespace {

using crv::platform_abi::PixelFrame;
using crv::platform_abi::PixelRect;

// A side of -4 to 35 pixels: small enough to check pixel by pixel, negative
// and zero included.
std::int32_t side(crv::fuzz::FuzzInput& input) { return static_cast<std::int32_t>(input.byte() % 40) - 4; }

std::size_t pixel_count(std::int32_t width, std::int32_t height) {
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}

bool covered(const std::vector<PixelRect>& rects, std::int64_t x, std::int64_t y) {
    return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& rect) {
        return rect.width > 0 && rect.height > 0 && x >= rect.x && y >= rect.y &&
               x < std::int64_t{rect.x} + rect.width && y < std::int64_t{rect.y} + rect.height;
    });
}

// The bounds of the points added, if any.
class Bounds {
public:
    void add(std::int32_t x, std::int32_t y) {
        m_rect = m_rect ? PixelRect{std::min(m_rect->x, x), std::min(m_rect->y, y), 0, 0} : PixelRect{x, y, 0, 0};
        m_right = std::max(m_right, x + 1);
        m_bottom = std::max(m_bottom, y + 1);
    }
    bool matches(const std::optional<PixelRect>& found) const {
        if (!m_rect || !found) {
            return m_rect.has_value() == found.has_value();
        }
        return found->x == m_rect->x && found->y == m_rect->y && found->width == m_right - m_rect->x &&
               found->height == m_bottom - m_rect->y;
    }

private:
    std::optional<PixelRect> m_rect;  // its left and top
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    const std::int32_t target_width = side(input);
    const std::int32_t target_height = side(input);
    const std::int32_t frame_width = side(input);
    const std::int32_t frame_height = side(input);
    std::vector<PixelRect> rects;
    while (!input.empty()) {
        PixelRect rect;
        rect.x = input.int32();
        rect.y = input.int32();
        rect.width = input.int32();
        rect.height = input.int32();
        rects.push_back(rect);
    }

    // Exactly sized buffers, so the sanitizer sees any byte past an edge.
    std::vector<std::uint8_t> frame_pixels(pixel_count(frame_width, frame_height) * 4);
    for (std::size_t i = 0; i < frame_pixels.size(); ++i) {
        frame_pixels[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    const auto frame_pixel = [&](std::int32_t x, std::int32_t y) {
        return &frame_pixels[(static_cast<std::size_t>(y) * frame_width + x) * 4];
    };
    // The target already shows the frame's pixel where x + y is a multiple of
    // three, and is clear elsewhere.
    std::vector<std::uint8_t> target(pixel_count(target_width, target_height) * 4, 0);
    const auto target_pixel = [&](std::int32_t x, std::int32_t y) {
        return &target[(static_cast<std::size_t>(y) * target_width + x) * 4];
    };
    const auto shown_before = [&](std::int32_t x, std::int32_t y) {
        return x < frame_width && y < frame_height && (x + y) % 3 == 0;
    };
    for (std::int32_t y = 0; y < target_height; ++y) {
        for (std::int32_t x = 0; x < target_width; ++x) {
            if (shown_before(x, y)) {
                std::copy_n(frame_pixel(x, y), 4, target_pixel(x, y));
            }
        }
    }
    const std::vector<std::uint8_t> before = target;

    std::uint8_t empty_pixel[4] = {};
    const crv::linux_platform::PixelBuffer buffer{target.empty() ? empty_pixel : target.data(), target_width,
                                                  target_height};
    const PixelFrame frame{frame_pixels.empty() ? empty_pixel : frame_pixels.data(), frame_width,
                           frame_height, rects};
    const std::optional<PixelRect> changed = crv::linux_platform::changed_area(buffer, frame, rects);
    crv::linux_platform::copy_rects(buffer, frame, rects);

    Bounds expected_change;
    Bounds expected_paint;
    for (std::int32_t y = 0; y < target_height; ++y) {
        for (std::int32_t x = 0; x < target_width; ++x) {
            const bool copied = x < frame_width && y < frame_height && covered(rects, x, y);
            const std::uint8_t* expected = copied ? frame_pixel(x, y) : &before[target_pixel(x, y) - target.data()];
            if (!std::equal(expected, expected + 4, target_pixel(x, y))) {
                std::abort();
            }
            if (copied && !shown_before(x, y)) {
                expected_change.add(x, y);
            }
            if (copied || shown_before(x, y)) {
                expected_paint.add(x, y);
            }
        }
    }
    if (!expected_change.matches(changed) || !expected_paint.matches(crv::linux_platform::painted_area(buffer))) {
        std::abort();
    }
    return 0;
}
