/*
 * Picks the placement to store by testing fullscreen first, then maximised, then whether the size
 * is usable. The first two return early because the current size is then not the normal one.
 */
#include "app/exit_geometry.h"

namespace crv::app {

std::optional<config::WindowGeometry> exit_geometry(const config::WindowGeometry& saved,
                                                    const platform_abi::WindowStateSnapshot& now,
                                                    bool fullscreen_and_maximized) {
    config::WindowGeometry geometry = saved;
    if (now.fullscreen) {
        // now.maximized is not consulted while fullscreen; the caller's flag decides.
        geometry.maximized = fullscreen_and_maximized;
        return geometry;
    }
    if (now.maximized) {
        geometry.maximized = true;
        return geometry;
    }
    if (!now.size_known || now.physical_width < 1 || now.physical_height < 1) {
        return std::nullopt;
    }
    // An unknown position is stored as -1, -1, replacing the saved one.
    geometry.x = now.position ? now.position->x : -1;
    geometry.y = now.position ? now.position->y : -1;
    geometry.width = now.physical_width;
    geometry.height = now.physical_height;
    geometry.logical_width = now.logical_width;
    geometry.logical_height = now.logical_height;
    geometry.scale = now.scale > 0 ? now.scale : 1.0F;
    geometry.maximized = false;
    return geometry;
}

}  // namespace crv::app
