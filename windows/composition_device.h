// The graphics calls the layer compositor makes, as one interface: the real
// one drives Direct3D 11, DXGI and DirectComposition on the video window
// (composition_device_d3d.h); tests drive the compositor's decisions through
// a fake.
//
// Ownership: every object a device hands out is owned by the caller and
// releases its system object when destroyed. Objects are only ever given
// back to the device that made them.
//
// Errors: a failed call answers with the system's text for its error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "platform_abi/platform.h"

namespace crv::windows {

// A node of the composition tree; a layer has one, and its popup another.
class DeviceVisual {
public:
    virtual ~DeviceVisual() = default;
};

// A premultiplied BGRA flip-model swap chain of two buffers.
class DeviceSwapChain {
public:
    virtual ~DeviceSwapChain() = default;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
};

// A texture to show: a browser's shared texture, or one made from pixels.
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
};

// A result or the system's text for the failure.
template <typename T>
using DeviceResult = std::variant<std::unique_ptr<T>, std::string>;

// Nothing on success, else the system's text for the failure.
using DeviceStatus = std::optional<std::string>;

class CompositionDevice {
public:
    virtual ~CompositionDevice() = default;

    virtual DeviceResult<DeviceVisual> create_visual() = 0;
    // Adds `child` under `parent` (nullptr: the root visual), directly above
    // (`above`) or below `reference`, or with no reference at the top
    // (`above`) or bottom of its siblings.
    virtual DeviceStatus add_visual(DeviceVisual* parent, DeviceVisual& child, bool above,
                                    DeviceVisual* reference) = 0;
    virtual void remove_visual(DeviceVisual* parent, DeviceVisual& child) = 0;
    // Shows the swap chain in the visual; nullptr shows nothing.
    virtual void set_content(DeviceVisual& visual, DeviceSwapChain* content) = 0;
    virtual void set_offset(DeviceVisual& visual, float x, float y) = 0;

    virtual DeviceResult<DeviceSwapChain> create_swap_chain(std::int32_t width, std::int32_t height) = 0;
    // Resizes the buffers in place; false when that failed.
    virtual bool resize_swap_chain(DeviceSwapChain& swap_chain, std::int32_t width, std::int32_t height) = 0;

    virtual DeviceResult<DeviceTexture> open_shared_texture(void* shared_handle) = 0;
    // A texture holding `width` x `height` BGRA pixels.
    virtual DeviceResult<DeviceTexture> create_texture(const std::uint8_t* bgra, std::int32_t width,
                                                       std::int32_t height) = 0;
    // Writes the rectangles of an image of the texture's size into the
    // texture at the same places; every rectangle lies inside the texture.
    virtual void update_texture(DeviceTexture& texture, const std::uint8_t* bgra,
                                std::span<const platform_abi::PixelRect> rects) = 0;
    // Copies the texture into the swap chain's back buffer and presents it
    // without waiting for the display. The error is the buffer's.
    virtual DeviceStatus copy_and_present(DeviceSwapChain& swap_chain, DeviceTexture& texture) = 0;

    virtual void commit() = 0;
};

}  // namespace crv::windows
