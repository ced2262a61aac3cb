// Software paints for the compositor's tests: premultiplied BGRA of one
// colour, parts of which a test paints over, with the changed parts named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform_abi/platform.h"

namespace crv::windows::testing {

// Colours are 0xAARRGGBB; in memory each pixel is B, G, R, A.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0x800000FF;  // half transparent, premultiplied

struct Paint {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> bgra;
    std::vector<platform_abi::PixelRect> dirty;  // none: all of it changed

    Paint(std::int32_t w, std::int32_t h, std::uint32_t colour) : width(w), height(h) {
        bgra.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        fill({0, 0, w, h}, colour);
    }
    Paint& fill(platform_abi::PixelRect rect, std::uint32_t colour) {
        for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            for (std::int32_t x = rect.x; x < rect.x + rect.width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) *
                                       4;
                for (std::size_t byte = 0; byte < 4; ++byte) {
                    bgra[at + byte] = static_cast<std::uint8_t>(colour >> (8 * byte));
                }
            }
        }
        return *this;
    }
    platform_abi::PixelFrame frame() const { return {bgra.data(), width, height, dirty}; }
};

}  // namespace crv::windows::testing
