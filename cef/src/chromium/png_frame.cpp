/*
 * Decodes PNG bytes to premultiplied BGRA and scales frames by nearest pixel. decode_png reads the
 * header, sizes the buffer from it, reads the pixels and runs premultiply on straight colour only.
 * stretch takes a decoded frame and copies whole pixels, so premultiplied values stay as they are.
 */
#include "cef/src/chromium/png_frame.h"

#include <png.h>

#include <algorithm>

namespace cef_runtime::chromium {

namespace {

void premultiply(std::vector<std::uint8_t>& bgra) {
    for (std::size_t at = 0; at + 3 < bgra.size(); at += 4) {
        const unsigned alpha = bgra[at + 3];
        for (std::size_t channel = at; channel < at + 3; ++channel) {
            // Adding 127 rounds to nearest: 200 at alpha 127 is 99.6 and gives 100, where plain
            // division would give 99. Alpha 255 leaves the colour unchanged.
            bgra[channel] = static_cast<std::uint8_t>((bgra[channel] * alpha + 127U) / 255U);
        }
    }
}

}  // namespace

std::optional<BgraFrame> decode_png(std::string_view png, PngAlpha alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        return std::nullopt;
    }
    // Read as stored: libpng's own alpha handling would take the
    // screencast's premultiplied values for straight ones.
    image.format = PNG_FORMAT_BGRA;
    BgraFrame frame;
    frame.width = static_cast<int>(image.width);
    frame.height = static_cast<int>(image.height);
    // The size depends on the format, so the format must be set first.
    frame.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (alpha == PngAlpha::Straight) {
        premultiply(frame.pixels);
    }
    return frame;
}

BgraFrame stretch(const BgraFrame& frame, int width, int height) {
    BgraFrame out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U);
    // Without source pixels the result stays zero-filled, which is fully transparent.
    if (frame.width < 1 || frame.height < 1) {
        return out;
    }
    for (int y = 0; y < height; ++y) {
        // Rounds down, so the row stays below frame.height: 2 rows stretched to 4 are read as 0,
        // 0, 1, 1. The wide type keeps the product from overflowing.
        const auto source_row = static_cast<std::size_t>(
            static_cast<long long>(y) * frame.height / height);
        for (int x = 0; x < width; ++x) {
            const auto source_column = static_cast<std::size_t>(
                static_cast<long long>(x) * frame.width / width);
            const std::size_t from = (source_row * static_cast<std::size_t>(frame.width) + source_column) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}  // namespace cef_runtime::chromium
