// Browser layers composed over the video as the player's overlays.
//
// Each layer keeps its own copy of the browser's last paint and hands it to
// the player as one BGRA overlay (premultiplied alpha). The player draws
// overlays in the order of their ids, higher ids on top, so a layer's id is
// its place in the stack: the bottom layer has id 0. A restack that moves a
// layer gives it a new id and re-adds it there.
//
// The player may read an overlay's memory until the next add or remove of
// that id, so each layer has two buffers: paints go into the one the player
// is not reading, and the buffers swap once the player has the new one.
//
// Threading: every operation may be called from any thread. One lock, the
// compositor lock, guards the layer records and is also held while an overlay
// command goes to the player, so no buffer is written or freed while the
// player may still read it. The sink must therefore never call back into the
// compositor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// What the player is shown: one overlay, an image placed at (x, y) of the
// window. A layer hands over only the part of it that holds anything not
// fully transparent: the player blends every overlay pixel over each video
// frame, and a web page over a video is mostly clear.
struct OverlayImage {
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    const std::uint8_t* bgra = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    // The part of the layer that differs from what this id showed before, in
    // window coordinates; the whole image for an image new to the id.
    platform_abi::PixelRect changed;
};

// Where overlay commands go: the player, or a recorder in tests.
class OverlaySink {
public:
    virtual ~OverlaySink() = default;
    virtual void add(const OverlayImage& image) = 0;
    virtual void remove(std::int32_t id) = 0;
};

// The player accepts this many overlays (ids 0 to 63); layers stacked above
// them are not shown.
inline constexpr std::int32_t kMaxOverlays = 64;

class OverlayCompositor {
public:
    // `scale` gives the display scale that turns a layer's logical size into
    // pixels.
    OverlayCompositor(OverlaySink& sink, std::function<float()> scale);
    ~OverlayCompositor();
    OverlayCompositor(const OverlayCompositor&) = delete;
    OverlayCompositor& operator=(const OverlayCompositor&) = delete;

    // A new layer, placed on top of the stack. Never null.
    platform_abi::LayerHandle create_layer();
    // Removes the layer's overlay and forgets it; unknown handles do nothing.
    void destroy_layer(platform_abi::LayerHandle layer);
    // Copies the frame's dirty rectangles into the layer and shows the result;
    // a frame whose dirty rectangles hold nothing new is not passed on.
    // False for an unknown layer or an empty frame.
    bool present(platform_abi::LayerHandle layer, const platform_abi::PixelFrame& frame);
    // The layer's logical size; paints are clipped to it (times the scale).
    void resize(platform_abi::LayerHandle layer, platform_abi::WindowSize size);
    // Hiding removes the overlay and keeps the content; showing re-adds it.
    void set_visible(platform_abi::LayerHandle layer, bool visible);
    // The new stack, bottom first. Layers not listed are not shown until a
    // later restack lists them again.
    void restack(std::span<const platform_abi::LayerHandle> bottom_first);
    // Removes every overlay and forgets every layer.
    void clear();

private:
    struct LayerRecord;

    LayerRecord* find(platform_abi::LayerHandle layer);
    // Brings the player's overlays in line with the stack; `repainted` is
    // re-added even when its id did not change, with `changed` the part of
    // it that did. Called under the lock.
    void sync(const LayerRecord* repainted, platform_abi::PixelRect changed = {});

    OverlaySink& m_sink;
    const std::function<float()> m_scale;

    std::mutex m_mutex;                                  // the compositor lock: guards everything below
    std::vector<std::unique_ptr<LayerRecord>> m_layers;  // creation order
    std::vector<LayerRecord*> m_stack;                   // bottom first
    std::map<std::int32_t, const LayerRecord*> m_shown;  // overlay id -> layer the player shows
};

}  // namespace crv::linux_platform
