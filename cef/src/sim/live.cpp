/*
 * Drives the program's own load and render handlers directly, with no real page behind them. Both
 * functions look up the handler through the client and do nothing when the program gave none. A
 * paint takes a snapshot of the view under the state's mutex, turns it into device pixels, fills a
 * buffer with one colour chosen by browser id and hands it to the program.
 */
#include "cef/src/sim/live.h"

#include <array>
#include <cstdint>
#include <vector>

#include "cef/src/runtime/runtime.h"

namespace cef_runtime {

namespace {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Distinct hues, so that each layer can be told apart on a screenshot.
constexpr std::array<Colour, 4> kLayerColours{{
    {0x20, 0x60, 0xE0},  // blue
    {0xF0, 0x90, 0x20},  // orange
    {0x30, 0xC0, 0x50},  // green
    {0xC0, 0x30, 0xB0},  // magenta
}};
constexpr std::uint8_t kAlpha = 0xA0;

// Scales a channel by the alpha and rounds down: 0xE0 becomes 224 * 160 / 255 = 140.
std::uint8_t premultiplied(std::uint8_t channel) {
    return static_cast<std::uint8_t>(channel * kAlpha / 0xFF);
}

}  // namespace

void live_finish_load(const std::shared_ptr<BrowserState>& state) {
    auto load = client_handler(state, &cef_client_t::get_load_handler);
    if (load && load->on_load_end != nullptr) {
        load->on_load_end(load.get(), make_browser(state, PID_BROWSER),
                          make_frame(state, PID_BROWSER), 200);
    }
}

void live_paint(const std::shared_ptr<BrowserState>& state) {
    auto render = client_handler(state, &cef_client_t::get_render_handler);
    if (!render || render->on_paint == nullptr) {
        return;
    }
    cef_rect_t view{};
    float scale = 1.0F;
    {
        // The lock ends with this block, so the program's paint callback runs without it and can
        // call back into the browser.
        std::lock_guard lock(state->mutex);
        if (state->closed) {
            return;
        }
        view = state->view_rect;
        scale = state->device_scale_factor > 0 ? state->device_scale_factor : 1.0F;
    }
    // Adding 0.5 rounds to the nearest pixel: 101 at scale 1.5 gives 152.
    const int width = static_cast<int>(static_cast<float>(view.width) * scale + 0.5F);
    const int height = static_cast<int>(static_cast<float>(view.height) * scale + 0.5F);
    if (width < 1 || height < 1) {
        return;
    }
    // Ids count from 1, so browser 1 is blue and browser 5 is blue again.
    const Colour colour = kLayerColours[static_cast<std::size_t>(state->id - 1) % kLayerColours.size()];
    const std::array<std::uint8_t, 4> bgra{premultiplied(colour.blue), premultiplied(colour.green),
                                           premultiplied(colour.red), kAlpha};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::copy(bgra.begin(), bgra.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const cef_rect_t dirty{0, 0, width, height};
    render->on_paint(render.get(), make_browser(state, PID_BROWSER), PET_VIEW, 1, &dirty,
                     pixels.data(), width, height);
}

}  // namespace cef_runtime
