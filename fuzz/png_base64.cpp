// Screencast frames: Base64 from the DevTools pipe, PNG decoding, and the
// stretch to device pixels. Encoding and decoding agree, a decoded frame
// always holds exactly the pixels its size says, and one read as a
// screenshot's holds the same image premultiplied.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/png_frame.h"
#include "fuzz/fuzz_input.h"

namespace chromium = cef_runtime::chromium;

namespace {

bool whole(const chromium::BgraFrame& frame) {
    return frame.width >= 0 && frame.height >= 0 &&
           frame.pixels.size() == static_cast<std::size_t>(frame.width) * frame.height * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    // The program's view size: 0 to 63 pixels each way.
    const int width = input.byte() % 64;
    const int height = input.byte() % 64;
    const std::string_view bytes = input.rest();

    if (chromium::base64_decode(chromium::base64_encode(bytes)) != std::string(bytes)) {
        std::abort();
    }
    // The same bytes as the text a page or the pipe might send for an image.
    const auto decoded = chromium::base64_decode(bytes);
    if (decoded && chromium::base64_encode(*decoded).size() != bytes.size()) {
        std::abort();
    }

    for (const std::string_view png : {bytes, decoded ? std::string_view(*decoded) : std::string_view()}) {
        const auto frame = chromium::decode_png(png);
        if (!frame) {
            continue;
        }
        if (!whole(*frame)) {
            std::abort();
        }
        // Read as a screenshot: the same image, no channel above its alpha.
        const auto straight = chromium::decode_png(png, chromium::PngAlpha::Straight);
        if (!straight || straight->width != frame->width || straight->height != frame->height || !whole(*straight)) {
            std::abort();
        }
        for (std::size_t at = 0; at < straight->pixels.size(); at += 4) {
            const std::uint8_t alpha = straight->pixels[at + 3];
            if (alpha != frame->pixels[at + 3] || straight->pixels[at] > alpha || straight->pixels[at + 1] > alpha ||
                straight->pixels[at + 2] > alpha) {
                std::abort();
            }
        }
        const chromium::BgraFrame stretched = chromium::stretch(*frame, width, height);
        if (!whole(stretched)) {
            std::abort();
        }
    }
    return 0;
}
