/*
 * Pure arithmetic on window sizes and positions, with no shared state. Fitting works in whole
 * pixels, while rescaling goes through double and round_saturated, so a huge product ends at the
 * 32-bit limit.
 */
#include "platform_abi/placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace crv::platform_abi {

WindowRect fit_rect_to_work_area(const WindowRect& rect, std::optional<WindowSize> work_area) {
    WindowRect out = rect;
    if (!work_area) {
        // The coordinates are kept, but a negative one drops the position flag.
        out.has_position = rect.has_position && rect.x >= 0 && rect.y >= 0;
        return out;
    }
    out.width = std::min(out.width, work_area->width);
    out.height = std::min(out.height, work_area->height);
    if (!rect.has_position) {
        out.x = (work_area->width - out.width) / 2;
        out.y = (work_area->height - out.height) / 2;
    }
    // The size is already clamped, so this pulls back only a window past the far edge: x = 1500,
    // width 800 in a 1920 area gives 1120. Negative coordinates are raised to 0 afterwards.
    if (out.x > work_area->width - out.width) {
        out.x = work_area->width - out.width;
    }
    if (out.y > work_area->height - out.height) {
        out.y = work_area->height - out.height;
    }
    out.x = std::max(out.x, 0);
    out.y = std::max(out.y, 0);
    out.has_position = out.x >= 0 && out.y >= 0;
    return out;
}

std::string format_player_geometry(const InitialPlacement& placement) {
    std::string text = fmt::format("{}x{}", placement.physical_width, placement.physical_height);
    if (placement.has_position) {
        text += fmt::format("+{}+{}", placement.x, placement.y);
    }
    return text;
}

std::int32_t round_saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    // Limits are tested before the cast because converting an out-of-range double to an integer is
    // undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

std::optional<WindowSize> rescale_size(float new_scale, float saved_scale, std::int32_t width,
                                       std::int32_t height, bool skip) {
    // Written as !(x > 0) so that NaN is refused too. saved_scale only decides whether to rescale;
    // 1280x720 going from 1.0 to 1.5 gives 1920x1080.
    if (skip || !(new_scale > 0) || !(saved_scale > 0) ||
        std::fabs(new_scale - saved_scale) < 0.01F) {
        return std::nullopt;
    }
    return WindowSize{round_saturated(static_cast<double>(width) * new_scale),
                      round_saturated(static_cast<double>(height) * new_scale)};
}

}  // namespace crv::platform_abi
