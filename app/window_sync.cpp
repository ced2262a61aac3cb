/*
 * Keeps the browser layers at the size of the player window. Each snapshot is compared with the
 * last size applied; a new size is remembered and given to the layers in the stacking list, while
 * a layer made later picks up the remembered one.
 */
#include "app/window_sync.h"

#include <mutex>

#include "crv_cef/registry.h"
#include "logging/logging.h"

namespace crv::app {

// Both pairs count: if the logical size stays 1280x720 while the physical one goes from 1280x720
// to 1920x1080, the size is new and is returned.
std::optional<SyncedSize> size_to_sync(const platform_abi::WindowStateSnapshot& snapshot,
                                       const std::optional<SyncedSize>& last_applied) {
    if (!snapshot.size_known || snapshot.logical_width <= 0 || snapshot.logical_height <= 0 ||
        snapshot.physical_width <= 0 || snapshot.physical_height <= 0) {
        return std::nullopt;
    }
    const SyncedSize size{snapshot.logical_width, snapshot.logical_height, snapshot.physical_width,
                          snapshot.physical_height};
    if (last_applied == size) {
        return std::nullopt;
    }
    return size;
}

namespace {

std::mutex g_last_mutex;  // guards g_last_applied
std::optional<SyncedSize> g_last_applied;

void resize(cef::CefLayer& layer, const SyncedSize& size) {
    layer.set_size(size.logical_width, size.logical_height, size.physical_width, size.physical_height);
}

}  // namespace

void follow_browser_size() {
    const platform_abi::WindowStateSnapshot snapshot = platform_abi::get().window_state_source()();
    std::optional<SyncedSize> size;
    {
        // Comparing and storing share one lock, so two threads with the same new size cannot both
        // go on. The layers are resized after it is released.
        std::lock_guard lock(g_last_mutex);
        size = size_to_sync(snapshot, g_last_applied);
        if (!size) {
            return;
        }
        // Stored even when there is no layer yet, for apply_synced_size() to use.
        g_last_applied = size;
    }
    CRV_DEBUG("CEF", "window sync: logical={}x{} physical={}x{}", size->logical_width,
              size->logical_height, size->physical_width, size->physical_height);
    if (cef::LayerRegistry* registry = cef::LayerRegistry::process()) {
        for (const cef::LayerPtr& layer : registry->stacking_list()) {
            resize(*layer, *size);
        }
    }
}

void apply_synced_size(cef::CefLayer& layer) {
    std::optional<SyncedSize> size;
    {
        std::lock_guard lock(g_last_mutex);
        size = g_last_applied;
    }
    // Before the first usable snapshot the layer keeps its own size.
    if (size) {
        resize(layer, *size);
    }
}

}  // namespace crv::app
