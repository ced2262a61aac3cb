// Screencast frames: PNG bytes to the BGRA the render handler receives.
// Chromium's screencast stores premultiplied colour in its PNGs (against the
// format's own rule), which is what the render handler wants; its
// screenshots keep the rule and store straight colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cef_runtime::chromium {

struct BgraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // BGRA as stored, rows of width * 4 bytes
};

// How a PNG's colour relates to its alpha.
enum class PngAlpha {
    Premultiplied,  // screencast frames
    Straight        // screenshots
};

// None for bytes that are not a PNG image. The pixels come out
// premultiplied either way.
std::optional<BgraFrame> decode_png(std::string_view png, PngAlpha alpha = PngAlpha::Premultiplied);

// The frame stretched to `width` x `height` by repeating pixels. The
// screencast captures at one device pixel per CSS pixel whatever scale the
// page renders at, while the program expects device pixels.
BgraFrame stretch(const BgraFrame& frame, int width, int height);

}  // namespace cef_runtime::chromium
