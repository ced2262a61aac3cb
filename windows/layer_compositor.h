// The browser layers over the video window and every decision about them:
// which layer is the main one, the stacking order, which frames of the main
// layer are shown while the window changes size, where popups go and what a
// failed graphics call leaves behind. The graphics calls themselves go
// through a CompositionDevice.
//
// Threading: every member may be called from any thread. The compositor lock
// guards all records and every use of the device; nothing but the device's
// own calls runs under it (the scale is read before it is taken).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform_abi/platform.h"
#include "windows/composition_device.h"

namespace crv::windows {

class LayerCompositor {
public:
    using DeviceFactory = std::function<DeviceResult<CompositionDevice>()>;
    // The scale from logical to physical pixels, for popup positions.
    using ScaleSource = std::function<float()>;

    explicit LayerCompositor(ScaleSource scale);
    ~LayerCompositor();
    LayerCompositor(const LayerCompositor&) = delete;
    LayerCompositor& operator=(const LayerCompositor&) = delete;

    // Makes the device set with `factory` unless one exists (an existing one
    // is kept). False, logged, when the factory failed.
    bool ensure_device(const DeviceFactory& factory);
    bool has_device() const;
    // Destroys every layer and releases the device set.
    void release_all();

    // A new layer on top of all others; the first one becomes the main layer.
    // nullptr without a device set.
    platform_abi::LayerHandle create_layer();
    void destroy_layer(platform_abi::LayerHandle layer);
    // Shows a browser's shared texture; false when the frame was dropped.
    bool present(platform_abi::LayerHandle layer, void* shared_handle);
    // Shows a software paint. Its changed parts are written into the layer's
    // own texture, which holds the whole last paint; false when the frame
    // was refused (no pixels, no size, larger than any texture) or dropped.
    bool present_pixels(platform_abi::LayerHandle layer, const platform_abi::PixelFrame& frame);
    void resize(platform_abi::LayerHandle layer, platform_abi::WindowSize size);
    void set_visible(platform_abi::LayerHandle layer, bool visible);
    void restack(std::span<const platform_abi::LayerHandle> bottom_first);

    void show_popup(platform_abi::LayerHandle layer, std::int32_t x, std::int32_t y);
    void hide_popup(platform_abi::LayerHandle layer);
    bool present_popup_texture(platform_abi::LayerHandle layer, void* shared_handle);
    bool present_popup_pixels(platform_abi::LayerHandle layer, const std::uint8_t* bgra, std::int32_t width,
                              std::int32_t height);

    // A window transition begins: the main layer shows nothing until a frame
    // of another size than the window's present one arrives.
    void freeze();
    void end_freeze();
    bool frozen() const;
    // The window's client area now has this size (physical pixels). Unless
    // it merely repeats the size the freeze began with, outside a
    // transition, a freeze ends.
    void client_size_changed(std::int32_t width, std::int32_t height, bool transition);

    platform_abi::LayerHandle main_layer() const;
    // The layers as last restacked, bottom first.
    std::vector<platform_abi::LayerHandle> stack() const;

private:
    struct Record;
    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool operator==(const Size&) const = default;
    };

    Record* find(platform_abi::LayerHandle layer) const;
    bool sized_swap_chain(std::unique_ptr<DeviceSwapChain>& swap_chain, DeviceVisual& visual, Size size);
    bool show_texture(std::unique_ptr<DeviceSwapChain>& swap_chain, DeviceVisual& visual, DeviceTexture& texture);
    bool show_layer_frame(Record& record, DeviceTexture& texture);
    std::unique_ptr<DeviceTexture> open_texture(void* shared_handle);
    bool admit_main_frame(Size frame);
    void destroy_record(Record& record);
    void blank_main_layer();

    const ScaleSource m_scale;  // immutable

    mutable std::mutex m_mutex;  // the compositor lock: guards everything below
    std::unique_ptr<CompositionDevice> m_device;
    std::list<std::unique_ptr<Record>> m_created;  // creation order
    std::vector<Record*> m_stacked;                // bottom first
    Record* m_main = nullptr;
    Size m_client;
    bool m_frozen = false;
    Size m_frozen_size;
    bool m_frozen_size_valid = false;
};

}  // namespace crv::windows
