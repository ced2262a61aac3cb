// The browser-size follower: when the video window's size changes, every
// browser layer gets the new logical and physical size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "crv_cef/layer.h"
#include "platform_abi/platform.h"

namespace crv::app {

struct SyncedSize {
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    std::int32_t physical_width = 0;
    std::int32_t physical_height = 0;
    bool operator==(const SyncedSize&) const = default;
};

// The size to hand to the browsers, or nothing when the snapshot has no
// complete size or it equals the last one applied.
std::optional<SyncedSize> size_to_sync(const platform_abi::WindowStateSnapshot& snapshot,
                                       const std::optional<SyncedSize>& last_applied);

// The geometry listener the run registers first: takes a snapshot from the
// platform and resizes every layer of the process registry when it changed.
void follow_browser_size();

// Gives a new layer the size the browsers were last given, if any.
void apply_synced_size(cef::CefLayer& layer);

}  // namespace crv::app
