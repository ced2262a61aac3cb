// Window placement rules every platform shares: fitting a window into the
// work area, the player's geometry text and rescaling a saved size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform_abi/platform.h"

namespace crv::platform_abi {

// Clamps the size to the work area, centres a window without a position and
// moves it back inside. Without a work area the rectangle stays as it is. The
// result has a position when both coordinates are at least 0.
WindowRect fit_rect_to_work_area(const WindowRect& rect, std::optional<WindowSize> work_area);

// "WxH", followed by "+X+Y" when the placement has a position.
std::string format_player_geometry(const InitialPlacement& placement);

// The size scaled to a new display scale, when both scales are known, the
// change is not skipped and the scales differ by at least 0.01.
std::optional<WindowSize> rescale_size(float new_scale, float saved_scale, std::int32_t width,
                                       std::int32_t height, bool skip);

// Rounds half away from zero and saturates to the 32-bit range; NaN gives 0.
std::int32_t round_saturated(double value);

}  // namespace crv::platform_abi
