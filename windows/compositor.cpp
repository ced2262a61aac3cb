// The table's composition operations on the process's own video window
// platform, which draws with the real device.
#include "windows/compositor.h"

#include "windows/composition_device_d3d.h"
#include "windows/process_platform.h"

namespace crv::windows {

namespace pa = platform_abi;

namespace {

// Each entry looks up process_platform() when it is called, so building this table does not create
// the platform. Of a popup's description only the position is passed on.
const pa::PopupHost kPopupHost{
    // The page draws its own <select> lists (select-menu.js).
    .in_page_select_scripts = [] { return std::optional<std::uint32_t>(1); },
    .show_popup = [](pa::LayerHandle layer, const pa::PopupDescription& popup) { process_platform().compositor().show_popup(layer, popup.x, popup.y); },
    .hide_popup = [](pa::LayerHandle layer) { process_platform().compositor().hide_popup(layer); },
    .present_popup_texture = [](pa::LayerHandle layer, const pa::SharedTextureFrame& frame) { return process_platform().compositor().present_popup_texture(layer, frame.shared_handle); },
    .present_popup_pixels = [](pa::LayerHandle layer, const std::uint8_t* bgra, std::int32_t width,
                               std::int32_t height) { return process_platform().compositor().present_popup_pixels(layer, bgra, width, height); },
};

}  // namespace

VideoWindowPlatform& process_platform() {
    // Constructed on the first call, which C++ makes safe against several threads arriving at
    // once; every operation below shares this instance. The device factory is handed over as a
    // function and not called here.
    static VideoWindowPlatform platform(create_d3d_composition_device);
    return platform;
}

bool attach_video_window() { return process_platform().attach(); }

void detach_video_window() { process_platform().detach(); }

pa::LayerHandle create_layer() { return process_platform().compositor().create_layer(); }

void destroy_layer(pa::LayerHandle layer) { process_platform().compositor().destroy_layer(layer); }

bool present_layer_texture(pa::LayerHandle layer, const pa::SharedTextureFrame& frame) {
    // Only the shared handle of the frame is used.
    return process_platform().compositor().present(layer, frame.shared_handle);
}

bool present_layer_pixels(pa::LayerHandle layer, const pa::PixelFrame& frame) {
    return process_platform().compositor().present_pixels(layer, frame);
}

void resize_layer(pa::LayerHandle layer, pa::WindowSize size) { process_platform().compositor().resize(layer, size); }

void set_layer_visible(pa::LayerHandle layer, bool visible) {
    process_platform().compositor().set_visible(layer, visible);
}

void restack_layers(std::span<const pa::LayerHandle> bottom_first) {
    process_platform().compositor().restack(bottom_first);
}

// The table has static storage, so the pointer stays valid until the process ends.
const pa::PopupHost* popup_host() { return &kPopupHost; }

bool gpu_compositing_supported() { return true; }

float current_display_scale() { return process_platform().current_display_scale(); }

float display_scale_at(std::int32_t, std::int32_t) {
    const UINT dpi = GetDpiForSystem();
    // 96 DPI is scale 1, so 144 DPI gives 1.5. A DPI of 0 means the query failed and would
    // otherwise give a scale of 0.
    return dpi == 0 ? 1.0F : static_cast<float>(dpi) / 96.0F;
}

// Zero, negative values and NaN all fail the comparison and fall back to the current scale.
float scale_or_current(float scale) { return scale > 0 ? scale : current_display_scale(); }

}  // namespace crv::windows
