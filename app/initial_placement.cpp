/*
 * Builds the first placement in logical units, converts it to physical pixels with the display's
 * current scale, and lets the platform fit the result. The fitted rectangle replaces position and
 * physical size, while the logical size stays as chosen before fitting.
 */
#include "app/initial_placement.h"

#include "platform_abi/placement.h"

namespace crv::app {

namespace {
constexpr std::int32_t kDefaultLogicalWidth = 1600;
constexpr std::int32_t kDefaultLogicalHeight = 900;
}  // namespace

platform_abi::InitialPlacement compute_initial_placement(const config::WindowGeometry& saved,
                                                         const platform_abi::PlatformTable& platform) {
    platform_abi::InitialPlacement placement;
    placement.x = saved.x;
    placement.y = saved.y;
    // The scale comes from the display at the saved position, not from saved.scale, so a changed
    // display setting is honoured. Zero or less counts as 1.0.
    const float scale = platform.display_scale_at(saved.x, saved.y);
    placement.scale = scale > 0 ? scale : 1.0F;

    // Both sides of a pair must be positive; a half-filled pair falls through to the next choice.
    if (saved.logical_width > 0 && saved.logical_height > 0) {
        placement.logical_width = saved.logical_width;
        placement.logical_height = saved.logical_height;
    } else if (saved.width > 0 && saved.height > 0) {
        placement.logical_width = saved.width;
        placement.logical_height = saved.height;
    } else {
        placement.logical_width = kDefaultLogicalWidth;
        placement.logical_height = kDefaultLogicalHeight;
    }
    // For example, the default 1600 by 900 at scale 1.5 gives 2400 by 1350.
    placement.physical_width =
        platform_abi::round_saturated(static_cast<double>(placement.logical_width) * placement.scale);
    placement.physical_height =
        platform_abi::round_saturated(static_cast<double>(placement.logical_height) * placement.scale);
    // Monitors left of or above the primary one have negative positions.
    placement.has_position = saved.has_position();

    const platform_abi::WindowRect fitted = platform.fit_to_work_area(
        {placement.has_position, placement.x, placement.y, placement.physical_width, placement.physical_height});
    placement.has_position = fitted.has_position;
    placement.x = fitted.x;
    placement.y = fitted.y;
    placement.physical_width = fitted.width;
    placement.physical_height = fitted.height;
    placement.maximized = saved.maximized;
    return placement;
}

}  // namespace crv::app
