/*
 * Decides which browser paints become visible over the video and carries that out through a
 * CompositionDevice. A layer handle is the address of its Record, and find looks it up before it
 * is used. Texture and pixel paints both reach show_layer_frame, where a frame of the main layer
 * must also pass admit_main_frame, and then show_texture, which sizes the swap chain, copies,
 * presents and commits. Popup paints skip the main-layer check but need show_popup first. Public
 * methods take m_mutex and the private helpers expect it held; layers can be made once
 * ensure_device has succeeded.
 */
#include "windows/layer_compositor.h"

#include <algorithm>
#include <optional>

#include "logging/logging.h"
#include "platform_abi/pixel_rect.h"

namespace crv::windows {

namespace pa = platform_abi;

namespace {

// The window may shrink while the browser still paints the old size; a frame
// that overhangs the client area by more than this is the old size.
constexpr std::int32_t kOverhangTolerance = 2;

// Direct3D 11 textures are at most this many pixels on a side; a larger
// paint could never be shown.
constexpr std::int32_t kMaxTextureSide = 16384;

// Turns a device result into a plain pointer: an error is logged through failure_format, whose one
// placeholder receives the error text, and becomes nullptr. Callers therefore only test the
// pointer.
template <typename T>
std::unique_ptr<T> take(DeviceResult<T> result, const char* failure_format) {
    if (auto* error = std::get_if<std::string>(&result)) {
        CRV_ERROR("platform", fmt::runtime(failure_format), *error);
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<T>>(result));
}

// The changed parts of a paint, clipped to the frame; no list at all means
// the whole frame changed.
std::vector<pa::PixelRect> changed_rects(const pa::PixelFrame& frame) {
    if (frame.dirty.empty()) {
        return {{0, 0, frame.width, frame.height}};
    }
    std::vector<pa::PixelRect> inside;
    for (const pa::PixelRect& rect : frame.dirty) {
        // A rectangle with no part inside the frame is left out, so the result can be empty even
        // though the paint listed changes.
        if (const std::optional<pa::PixelRect> part = pa::clip_rect(rect, frame.width, frame.height)) {
            inside.push_back(*part);
        }
    }
    return inside;
}

}  // namespace

// A record in m_created has a non-null visual until destroy_record runs. Swap chains are made by
// the first frame shown and dropped on hiding, while painted survives hiding so that later partial
// paints still have a base. attached says whether the visual hangs under the root, which is
// checked before removing it.
struct LayerCompositor::Record {
    std::unique_ptr<DeviceVisual> visual;
    std::unique_ptr<DeviceSwapChain> swap_chain;
    std::unique_ptr<DeviceTexture> painted;      // the whole last software paint
    std::unique_ptr<DeviceVisual> popup_visual;  // nullptr when it could not be made
    std::unique_ptr<DeviceSwapChain> popup_swap_chain;
    bool visible = true;
    bool attached = false;
    bool popup_shown = false;
};

LayerCompositor::LayerCompositor(ScaleSource scale) : m_scale(std::move(scale)) {}

LayerCompositor::~LayerCompositor() { release_all(); }

bool LayerCompositor::ensure_device(const DeviceFactory& factory) {
    std::lock_guard lock(m_mutex);
    if (m_device) {
        return true;
    }
    // The factory runs under the lock, so two callers cannot both make a device; it must not call
    // back into the compositor.
    DeviceResult<CompositionDevice> made = factory();
    if (auto* error = std::get_if<std::string>(&made)) {
        CRV_ERROR("platform", "compositor init failed: {}", *error);
        return false;
    }
    m_device = std::move(std::get<std::unique_ptr<CompositionDevice>>(made));
    return true;
}

bool LayerCompositor::has_device() const {
    std::lock_guard lock(m_mutex);
    return m_device != nullptr;
}

void LayerCompositor::release_all() {
    std::lock_guard lock(m_mutex);
    // The device is released last, because destroy_record does nothing without one. Clearing
    // m_client also turns off the overhang check until the next client_size_changed.
    for (const std::unique_ptr<Record>& record : m_created) {
        destroy_record(*record);
    }
    m_created.clear();
    m_stacked.clear();
    m_main = nullptr;
    m_frozen = false;
    m_client = {};
    m_device.reset();
}

// Compares addresses without following the handle, so a null or unknown handle gives nullptr. The
// caller must hold the lock for as long as it uses the record.
LayerCompositor::Record* LayerCompositor::find(pa::LayerHandle layer) const {
    for (const std::unique_ptr<Record>& record : m_created) {
        if (reinterpret_cast<pa::LayerHandle>(record.get()) == layer) {
            return record.get();
        }
    }
    return nullptr;
}

pa::LayerHandle LayerCompositor::create_layer() {
    std::lock_guard lock(m_mutex);
    if (!m_device) {
        return nullptr;
    }
    auto record = std::make_unique<Record>();
    record->visual = take(m_device->create_visual(), "CreateVisual failed: {}");
    if (!record->visual) {
        return nullptr;
    }
    // A missing popup visual is tolerated: the layer still shows its page, and the popup methods
    // test for it.
    DeviceResult<DeviceVisual> popup = m_device->create_visual();
    if (auto* made = std::get_if<std::unique_ptr<DeviceVisual>>(&popup)) {
        record->popup_visual = std::move(*made);
    }
    if (!record->popup_visual) {
        CRV_ERROR("platform", "CreateVisual(popup) failed");
    } else {
        // The popup hangs under the layer's own visual, so it is positioned relative to the layer
        // and goes wherever the layer goes.
        m_device->add_visual(record->visual.get(), *record->popup_visual, true, nullptr);
    }
    // When attaching fails the layer is still created, with attached false, and a later restack
    // can attach it.
    if (const DeviceStatus error = m_device->add_visual(nullptr, *record->visual, true, nullptr)) {
        CRV_ERROR("platform", "AddVisual failed: {}", *error);
    } else {
        record->attached = true;
    }
    m_device->commit();
    Record* const created = record.get();
    m_created.push_back(std::move(record));
    // The new layer is not put into m_stacked; that list changes only by restacking, destroying or
    // releasing.
    if (m_main == nullptr) {
        m_main = created;
    }
    return reinterpret_cast<pa::LayerHandle>(created);
}

// Unlinks content and visuals from the tree before releasing them, the popup ahead of its parent.
// The record itself stays in m_created for the caller to erase.
void LayerCompositor::destroy_record(Record& record) {
    if (!m_device) {
        return;
    }
    if (record.popup_visual) {
        m_device->set_content(*record.popup_visual, nullptr);
        m_device->remove_visual(record.visual.get(), *record.popup_visual);
    }
    if (record.attached) {
        m_device->remove_visual(nullptr, *record.visual);
        record.attached = false;
    }
    m_device->set_content(*record.visual, nullptr);
    record.popup_swap_chain.reset();
    record.swap_chain.reset();
    record.painted.reset();
    record.popup_visual.reset();
    record.visual.reset();
    m_device->commit();
}

void LayerCompositor::destroy_layer(pa::LayerHandle layer) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr) {
        return;
    }
    // m_stacked and m_main hold raw pointers, so both must let go of the record before it is freed
    // below.
    std::erase(m_stacked, record);
    // The successor is the lowest stacked layer, else the oldest other one, else none. With A
    // below B in the stack, destroying A makes B the main layer.
    if (m_main == record) {
        m_main = nullptr;
        if (!m_stacked.empty()) {
            m_main = m_stacked.front();
        } else {
            for (const std::unique_ptr<Record>& other : m_created) {
                if (other.get() != record) {
                    m_main = other.get();
                    break;
                }
            }
        }
    }
    destroy_record(*record);
    m_created.remove_if([record](const std::unique_ptr<Record>& r) { return r.get() == record; });
}

std::unique_ptr<DeviceTexture> LayerCompositor::open_texture(void* shared_handle) {
    return take(m_device->open_shared_texture(shared_handle), "OpenSharedResource1 failed: {}");
}

// Take a freeze begun at 1280x720. A 1280x720 frame is refused and the freeze holds; a 1920x1080
// frame ends it, but is still dropped while the client is 1280 wide, since 1920 exceeds 1282. If
// the freeze began without a valid size, the first frame with a positive size ends it.
bool LayerCompositor::admit_main_frame(Size frame) {
    if (m_frozen) {
        const bool positive = frame.width > 0 && frame.height > 0;
        if (!positive || (m_frozen_size_valid && frame == m_frozen_size)) {
            return false;
        }
        m_frozen = false;
    }
    // A client width below 1 means no usable size is known, and then no frame counts as
    // overhanging. Smaller frames pass.
    if (m_client.width >= 1 && (frame.width > m_client.width + kOverhangTolerance ||
                                frame.height > m_client.height + kOverhangTolerance)) {
        return false;
    }
    return true;
}

// Makes the swap chain match the size by the cheapest means that works: keep it, resize it, or
// replace it. After a failure the pointer is null and the visual has no content, so the next frame
// starts afresh.
bool LayerCompositor::sized_swap_chain(std::unique_ptr<DeviceSwapChain>& swap_chain, DeviceVisual& visual,
                                       Size size) {
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    if (swap_chain) {
        if (swap_chain->width() == size.width && swap_chain->height() == size.height) {
            return true;
        }
        if (m_device->resize_swap_chain(*swap_chain, size.width, size.height)) {
            return true;
        }
        m_device->set_content(visual, nullptr);
        swap_chain.reset();
    }
    swap_chain = take(m_device->create_swap_chain(size.width, size.height), "CreateSwapChainForComposition failed: {}");
    if (!swap_chain) {
        return false;
    }
    // Only a new swap chain needs linking to the visual; one resized in place keeps its link.
    m_device->set_content(visual, swap_chain.get());
    return true;
}

bool LayerCompositor::show_texture(std::unique_ptr<DeviceSwapChain>& swap_chain, DeviceVisual& visual,
                                   DeviceTexture& texture) {
    if (!sized_swap_chain(swap_chain, visual, {texture.width(), texture.height()})) {
        return false;
    }
    if (const DeviceStatus error = m_device->copy_and_present(*swap_chain, texture)) {
        CRV_ERROR("platform", "GetBuffer failed: {}", *error);
        return false;
    }
    // Committing after the present means that a swap chain just linked already holds a picture
    // when the tree change takes effect.
    m_device->commit();
    return true;
}

bool LayerCompositor::present(pa::LayerHandle layer, void* shared_handle) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || shared_handle == nullptr || !m_device) {
        return false;
    }
    // The texture is opened for this call only; its picture is copied into the layer's swap chain.
    const std::unique_ptr<DeviceTexture> texture = open_texture(shared_handle);
    if (!texture) {
        return false;
    }
    return show_layer_frame(*record, *texture);
}

bool LayerCompositor::present_pixels(pa::LayerHandle layer, const pa::PixelFrame& frame) {
    if (frame.bgra == nullptr || frame.width <= 0 || frame.height <= 0 || frame.width > kMaxTextureSide ||
        frame.height > kMaxTextureSide) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || !m_device) {
        return false;
    }
    // Every paint reaches the texture, shown or not: the next one names only
    // what changed since this one.
    if (record->painted && record->painted->width() == frame.width && record->painted->height() == frame.height) {
        m_device->update_texture(*record->painted, frame.bgra, changed_rects(frame));
    } else {
        // The old texture goes first, so a failed creation leaves none behind. The next paint then
        // builds a whole one from its pixels instead of writing its changes over an outdated
        // picture.
        record->painted.reset();
        record->painted =
            take(m_device->create_texture(frame.bgra, frame.width, frame.height), "CreateTexture2D failed: {}");
        if (!record->painted) {
            return false;
        }
    }
    return show_layer_frame(*record, *record->painted);
}

bool LayerCompositor::show_layer_frame(Record& record, DeviceTexture& texture) {
    // This check comes before the visibility test, so a frame for a hidden main layer can still
    // end a freeze.
    if (&record == m_main && !admit_main_frame({texture.width(), texture.height()})) {
        return false;
    }
    if (!record.visible || !record.visual) {
        return false;
    }
    return show_texture(record.swap_chain, *record.visual, texture);
}

void LayerCompositor::resize(pa::LayerHandle layer, pa::WindowSize size) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    // Without a swap chain there is nothing to resize; the next frame makes one of its own size.
    if (record == nullptr || !m_device || !record->swap_chain || size.width <= 0 || size.height <= 0) {
        return;
    }
    sized_swap_chain(record->swap_chain, *record->visual, {size.width, size.height});
    m_device->commit();
}

void LayerCompositor::set_visible(pa::LayerHandle layer, bool visible) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || !m_device || record->visible == visible) {
        return;
    }
    record->visible = visible;
    if (!visible) {
        // The next frame after showing makes a new swap chain; until then
        // the layer shows nothing rather than a stale frame.
        m_device->set_content(*record->visual, nullptr);
        record->swap_chain.reset();
    }
    m_device->commit();
}

void LayerCompositor::restack(std::span<const pa::LayerHandle> bottom_first) {
    std::lock_guard lock(m_mutex);
    if (!m_device) {
        return;
    }
    // Taking all layers off first means that those not named stay off the screen, and lets
    // attached mark what has been placed. For A, B, A the result is A with B above it, and the
    // second A is skipped.
    for (const std::unique_ptr<Record>& record : m_created) {
        if (record->attached) {
            m_device->remove_visual(nullptr, *record->visual);
            record->attached = false;
        }
    }
    m_stacked.clear();
    for (const pa::LayerHandle handle : bottom_first) {
        Record* const record = find(handle);
        // A layer named twice keeps its first place.
        if (record == nullptr || !record->visual || record->attached) {
            continue;
        }
        // Each layer goes above the last one actually added, so one that fails leaves the order of
        // the others intact.
        DeviceVisual* const previous = m_stacked.empty() ? nullptr : m_stacked.back()->visual.get();
        if (const DeviceStatus error = m_device->add_visual(nullptr, *record->visual, previous != nullptr, previous)) {
            CRV_ERROR("platform", "restack AddVisual failed: {}", *error);
            continue;
        }
        record->attached = true;
        m_stacked.push_back(record);
    }
    // When nothing was stacked the main layer stays as it was.
    if (!m_stacked.empty()) {
        m_main = m_stacked.front();
    }
    // One commit covers the removals and additions, so the layers do not vanish in between.
    m_device->commit();
}

void LayerCompositor::show_popup(pa::LayerHandle layer, std::int32_t x, std::int32_t y) {
    const float scale = m_scale();
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || !m_device) {
        return;
    }
    record->popup_shown = true;
    if (record->popup_visual) {
        // At a scale of 1.5 a logical x of 100 becomes 150. Nothing is committed here; the new
        // position takes effect with a later commit, such as that of the popup's next frame.
        m_device->set_offset(*record->popup_visual, static_cast<float>(x) * scale, static_cast<float>(y) * scale);
    }
}

void LayerCompositor::hide_popup(pa::LayerHandle layer) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || !m_device) {
        return;
    }
    record->popup_shown = false;
    if (record->popup_visual) {
        m_device->set_content(*record->popup_visual, nullptr);
    }
    // Dropping the swap chain keeps the next popup from opening with this one's picture.
    record->popup_swap_chain.reset();
    m_device->commit();
}

bool LayerCompositor::present_popup_texture(pa::LayerHandle layer, void* shared_handle) {
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || shared_handle == nullptr || !m_device) {
        return false;
    }
    const std::unique_ptr<DeviceTexture> texture = open_texture(shared_handle);
    // A frame that comes in after hide_popup is dropped here; showing it would bring the closed
    // popup back.
    if (!texture || !record->popup_shown || !record->popup_visual) {
        return false;
    }
    return show_texture(record->popup_swap_chain, *record->popup_visual, *texture);
}

bool LayerCompositor::present_popup_pixels(pa::LayerHandle layer, const std::uint8_t* bgra, std::int32_t width,
                                           std::int32_t height) {
    if (bgra == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    Record* const record = find(layer);
    if (record == nullptr || !m_device || !record->popup_shown || !record->popup_visual) {
        return false;
    }
    // Popup pixels are always a whole picture, so each paint gets a new texture and none is kept
    // for partial updates.
    const std::unique_ptr<DeviceTexture> texture =
        take(m_device->create_texture(bgra, width, height), "CreateTexture2D(popup) failed: {}");
    if (!texture) {
        return false;
    }
    return show_texture(record->popup_swap_chain, *record->popup_visual, *texture);
}

// Does not commit, which is left to the caller. The painted texture is kept, so partial paints go
// on working while the layer is blank.
void LayerCompositor::blank_main_layer() {
    if (m_main != nullptr && m_device) {
        m_device->set_content(*m_main->visual, nullptr);
        m_main->swap_chain.reset();
    }
}

void LayerCompositor::freeze() {
    std::lock_guard lock(m_mutex);
    // A second freeze keeps the size recorded by the first.
    if (m_frozen) {
        return;
    }
    m_frozen = true;
    m_frozen_size = m_client;
    m_frozen_size_valid = m_client.width >= 1 && m_client.height >= 1;
    blank_main_layer();
    if (m_device) {
        m_device->commit();
    }
}

// Brings no picture back: a blanked main layer stays empty until its next admitted frame.
void LayerCompositor::end_freeze() {
    std::lock_guard lock(m_mutex);
    m_frozen = false;
}

bool LayerCompositor::frozen() const {
    std::lock_guard lock(m_mutex);
    return m_frozen;
}

void LayerCompositor::client_size_changed(std::int32_t width, std::int32_t height, bool transition) {
    std::lock_guard lock(m_mutex);
    const Size size{width, height};
    // After a freeze at 1280x720, a report of 1280x720 outside a transition keeps it, while
    // 1920x1080, or the same size with transition set, ends it. The client size is stored in each
    // case.
    if (m_frozen && (transition || !m_frozen_size_valid || size != m_frozen_size)) {
        m_frozen = false;
    }
    m_client = size;
}

pa::LayerHandle LayerCompositor::main_layer() const {
    std::lock_guard lock(m_mutex);
    return reinterpret_cast<pa::LayerHandle>(m_main);
}

// A layer created since the last restack is not in this list.
std::vector<pa::LayerHandle> LayerCompositor::stack() const {
    std::lock_guard lock(m_mutex);
    std::vector<pa::LayerHandle> layers;
    for (Record* const record : m_stacked) {
        layers.push_back(reinterpret_cast<pa::LayerHandle>(record));
    }
    return layers;
}

}  // namespace crv::windows
