// Copies of a paint's dirty rectangles with hostile rectangles and sizes: no
// byte outside either buffer is touched, every target pixel that changes
// takes the frame's pixel at the same place, and every pixel inside a
// rectangle (clipped to both images) is copied.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
    std::vector<std::uint8_t> target(pixel_count(target_width, target_height) * 4, 0);
    std::vector<std::uint8_t> frame_pixels(pixel_count(frame_width, frame_height) * 4);
    for (std::size_t i = 0; i < frame_pixels.size(); ++i) {
        frame_pixels[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    std::uint8_t empty_pixel[4] = {};
    const crv::linux_platform::PixelBuffer buffer{target.empty() ? empty_pixel : target.data(), target_width,
                                                  target_height};
    const PixelFrame frame{frame_pixels.empty() ? empty_pixel : frame_pixels.data(), frame_width,
                           frame_height, rects};
    crv::linux_platform::copy_rects(buffer, frame, rects);

    for (std::int32_t y = 0; y < target_height; ++y) {
        for (std::int32_t x = 0; x < target_width; ++x) {
            const std::uint8_t* pixel = &target[(static_cast<std::size_t>(y) * target_width + x) * 4];
            const bool in_frame = x < frame_width && y < frame_height;
            const bool copied = in_frame && covered(rects, x, y);
            for (int c = 0; c < 4; ++c) {
                const std::uint8_t expected =
                    copied ? frame_pixels[(static_cast<std::size_t>(y) * frame_width + x) * 4 + c] : 0;
                if (pixel[c] != expected) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
