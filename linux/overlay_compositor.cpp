/*
 * Completes each paint in the layer's back buffer, makes that buffer the front one, then
 * reconciles the stack with what the player shows, sending only the differences as add and remove
 * commands. Destroying, hiding, restacking and clearing end in the same reconciling step; creating
 * a layer sends nothing because it has no paint yet, and a resize waits for the next paint.
 * Records are freed only after that step has dropped them from the player's overlays.
 */
#include "linux/overlay_compositor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "linux/dirty_copy.h"

namespace crv::linux_platform {

namespace pa = platform_abi;

// A layer's address is its handle, so records live behind unique_ptr and stay put when the vector
// grows. `front` indexes the buffers, sizes and painted areas alike.
struct OverlayCompositor::LayerRecord {
    pa::WindowSize logical;  // 0 × 0 until the first resize
    bool visible = true;
    // Two image buffers and their sizes in pixels. The front one holds the
    // latest paint and is what the player shows (-1 before the first paint).
    std::array<std::vector<std::uint8_t>, 2> buffers;
    std::array<pa::WindowSize, 2> sizes;
    // The part of each buffer with anything not fully transparent; none
    // when the whole buffer is clear.
    std::array<std::optional<pa::PixelRect>, 2> painted;
    int front = -1;
    // The back buffer holds the paint before the front one, and these are the
    // rectangles it lacks to match the front.
    bool back_complete = false;
    std::vector<pa::PixelRect> back_missing;
};

OverlayCompositor::OverlayCompositor(OverlaySink& sink, std::function<float()> scale)
    : m_sink(sink), m_scale(std::move(scale)) {}

OverlayCompositor::~OverlayCompositor() = default;

// Compares addresses without dereferencing the handle, so an unknown one gives null. The caller
// holds the lock, and must keep it while using the record.
OverlayCompositor::LayerRecord* OverlayCompositor::find(pa::LayerHandle layer) {
    for (const auto& record : m_layers) {
        if (reinterpret_cast<pa::LayerHandle>(record.get()) == layer) {
            return record.get();
        }
    }
    return nullptr;
}

pa::LayerHandle OverlayCompositor::create_layer() {
    auto record = std::make_unique<LayerRecord>();
    LayerRecord* layer = record.get();
    const std::lock_guard lock(m_mutex);
    m_layers.push_back(std::move(record));
    m_stack.push_back(layer);
    return reinterpret_cast<pa::LayerHandle>(layer);
}

void OverlayCompositor::destroy_layer(pa::LayerHandle handle) {
    const std::lock_guard lock(m_mutex);
    LayerRecord* layer = find(handle);
    if (layer == nullptr) {
        return;
    }
    std::erase(m_stack, layer);
    // The player stops reading the layer's buffers before they are freed.
    sync(nullptr);
    std::erase_if(m_layers, [layer](const auto& record) { return record.get() == layer; });
}

bool OverlayCompositor::present(pa::LayerHandle handle, const pa::PixelFrame& frame) {
    if (frame.bgra == nullptr || frame.width <= 0 || frame.height <= 0) {
        return false;
    }
    // Asked before locking, so the scale callback never runs under the compositor lock.
    const float scale = m_scale();
    const std::lock_guard lock(m_mutex);
    LayerRecord* layer = find(handle);
    if (layer == nullptr) {
        return false;
    }
    // The frame's own size counts until the first resize; after that a logical 1280 × 720 at scale
    // 1.5 gives a 1920 × 1080 buffer, whatever the frame measures.
    pa::WindowSize size{frame.width, frame.height};
    if (layer->logical.width > 0 && layer->logical.height > 0) {
        const float factor = scale > 0 ? scale : 1.0F;
        size = {static_cast<std::int32_t>(std::lround(layer->logical.width * factor)),
                static_cast<std::int32_t>(std::lround(layer->logical.height * factor))};
    }
    const pa::PixelRect everything = whole_frame(frame);
    std::span<const pa::PixelRect> dirty =
        frame.dirty.empty() ? std::span<const pa::PixelRect>(&everything, 1) : frame.dirty;
    // Pages often paint what they already showed (a caret blink back, a
    // repaint with nothing new): only pixels that differ from what the
    // player shows travel on, and a frame without any is not passed on.
    std::optional<pa::PixelRect> changed;
    if (layer->front >= 0 && layer->sizes[layer->front].width == size.width &&
        layer->sizes[layer->front].height == size.height) {
        const PixelBuffer shown{layer->buffers[layer->front].data(), size.width, size.height};
        changed = changed_area(shown, frame, dirty);
        if (!changed) {
            return true;
        }
        // `dirty` now points into `changed`, which is why that is declared outside this block.
        dirty = std::span<const pa::PixelRect>(&*changed, 1);
    }
    // The first paint (front is -1) goes to buffer 0, the second to buffer 1, and so on in turn.
    const int back = layer->front == 0 ? 1 : 0;
    std::vector<std::uint8_t>& buffer = layer->buffers[back];
    bool whole = !layer->back_complete;
    if (layer->sizes[back].width != size.width || layer->sizes[back].height != size.height) {
        buffer.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4, 0);
        layer->sizes[back] = size;
        whole = true;
    }
    const PixelBuffer target{buffer.data(), size.width, size.height};
    if (whole) {
        copy_rects(target, frame, std::span<const pa::PixelRect>(&everything, 1));
    } else {
        // This buffer is one paint behind, so it first catches up on what the last paint changed.
        // Those pixels come from the new frame, which must therefore be valid outside its own
        // dirty rectangles too.
        copy_rects(target, frame, layer->back_missing);
        copy_rects(target, frame, dirty);
    }
    layer->painted[back] = painted_area(target);
    // False after the first paint, when the other buffer is still empty, so the second paint
    // copies everything.
    layer->back_complete = layer->front >= 0;
    layer->back_missing.assign(dirty.begin(), dirty.end());
    layer->front = back;
    // With no comparison made (first paint or new size), the whole layer counts as changed.
    sync(layer, changed.value_or(pa::PixelRect{0, 0, size.width, size.height}));
    return true;
}

void OverlayCompositor::resize(pa::LayerHandle handle, pa::WindowSize size) {
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (LayerRecord* layer = find(handle)) {
        layer->logical = size;
    }
}

void OverlayCompositor::set_visible(pa::LayerHandle handle, bool visible) {
    const std::lock_guard lock(m_mutex);
    LayerRecord* layer = find(handle);
    if (layer == nullptr || layer->visible == visible) {
        return;
    }
    layer->visible = visible;
    sync(nullptr);
}

void OverlayCompositor::restack(std::span<const pa::LayerHandle> bottom_first) {
    const std::lock_guard lock(m_mutex);
    std::vector<LayerRecord*> stack;
    for (const pa::LayerHandle handle : bottom_first) {
        LayerRecord* layer = find(handle);
        // Unknown handles are skipped and a repeated one keeps its first place: A, B, A becomes A,
        // B.
        if (layer != nullptr && std::find(stack.begin(), stack.end(), layer) == stack.end()) {
            stack.push_back(layer);
        }
    }
    m_stack = std::move(stack);
    sync(nullptr);
}

void OverlayCompositor::clear() {
    const std::lock_guard lock(m_mutex);
    // Emptying the stack makes the sync remove every overlay before the buffers behind them are
    // freed.
    m_stack.clear();
    sync(nullptr);
    m_layers.clear();
}

void OverlayCompositor::sync(const LayerRecord* repainted, pa::PixelRect changed) {
    std::map<std::int32_t, const LayerRecord*> wanted;
    const auto count = std::min<std::size_t>(m_stack.size(), kMaxOverlays);
    for (std::size_t place = 0; place < count; ++place) {
        const LayerRecord* layer = m_stack[place];
        // Skipped layers still use up their place: with B hidden in A, B, C, the ids are 0 and 2,
        // so hiding B renumbers nothing.
        if (layer->visible && layer->front >= 0 && layer->painted[layer->front]) {
            wanted.emplace(static_cast<std::int32_t>(place), layer);
        }
    }
    for (const auto& [id, layer] : wanted) {
        const auto shown = m_shown.find(id);
        if (shown == m_shown.end() || shown->second != layer || layer == repainted) {
            const pa::PixelRect part = *layer->painted[layer->front];
            const std::int32_t stride = layer->sizes[layer->front].width * 4;
            // The address of the painted part's first pixel: in a layer 100 pixels wide the stride
            // is 400, so a part at (10, 2) starts at byte 840.
            const std::uint8_t* start = layer->buffers[layer->front].data() +
                                        static_cast<std::ptrdiff_t>(part.y) * stride +
                                        static_cast<std::ptrdiff_t>(part.x) * 4;
            // An id that showed another layer, or none, needs the whole part reported as changed.
            const bool same_layer = shown != m_shown.end() && shown->second == layer;
            m_sink.add({id, part.x, part.y, start, part.width, part.height, stride, same_layer ? changed : part});
        }
    }
    for (const auto& [id, layer] : m_shown) {
        if (!wanted.contains(id)) {
            m_sink.remove(id);
        }
    }
    m_shown = std::move(wanted);
}

}  // namespace crv::linux_platform
