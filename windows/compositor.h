// The composition of browser layers over the video window, as the platform
// table's operations: each browser layer is a composition visual with a
// flip-model swap chain of its own, stacked over the video, into which every
// frame the browser paints is copied and presented: a shared texture, or the
// CPU pixels of a software paint uploaded into a texture of the layer's own.
//
// Threading: every operation may be called from any thread; in practice
// attach, detach and the layer operations come from the CEF UI thread, and
// the window hook reports sizes from the video window's thread. One lock (the
// compositor lock) guards the device set and the layer records; the window
// state lock is never held at the same time.
//
// Ownership: a layer handle stays valid from create_layer until destroy_layer
// or detach_video_window. Every operation tolerates being called before
// attach (nothing happens, or none/false is the answer).
#pragma once

#include <cstdint>
#include <span>

#include "platform_abi/platform.h"

namespace crv::windows {

// Finds the player's window, makes the device set, installs the window hook
// and starts the input window. False (logged) when any of it fails.
bool attach_video_window();
// Stops the input window, removes the hook, destroys every layer and the
// device set, and forgets the window.
void detach_video_window();

// A new layer on top of all others, or nullptr without a device set.
platform_abi::LayerHandle create_layer();
void destroy_layer(platform_abi::LayerHandle layer);
// Copies the shared texture into the layer's swap chain and presents it;
// false when the frame was dropped.
bool present_layer_texture(platform_abi::LayerHandle layer, const platform_abi::SharedTextureFrame& frame);
// Uploads a software paint (the changed parts of it) and presents it like a
// shared texture; false when the frame was refused or dropped.
bool present_layer_pixels(platform_abi::LayerHandle layer, const platform_abi::PixelFrame& frame);
void resize_layer(platform_abi::LayerHandle layer, platform_abi::WindowSize size);
void set_layer_visible(platform_abi::LayerHandle layer, bool visible);
void restack_layers(std::span<const platform_abi::LayerHandle> bottom_first);
const platform_abi::PopupHost* popup_host();
bool gpu_compositing_supported();

// The scale from logical (page) pixels to physical ones: the player's report
// when it has one, else the last known, else the system's DPI / 96, else 1.
float current_display_scale();
// The system's DPI / 96 (1.0 when unknown); the point does not matter here.
float display_scale_at(std::int32_t x, std::int32_t y);
// `scale` when positive, else current_display_scale().
float scale_or_current(float scale);

}  // namespace crv::windows
