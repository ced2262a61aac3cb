// Where a window goes on a desktop of several monitors. Positions are
// relative to the top-left corner of the desktop's work area, as the window
// geometry is saved; monitors are in screen coordinates.
#pragma once

#include <cstdint>
#include <span>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

struct ScreenArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Fits the rectangle into the usable part of one monitor (the monitor cut to
// the desktop's work area). A window without a position is centred on the
// first monitor (the primary one); a window with one stays on the monitor it
// overlaps most, or comes back onto the nearest one when it overlaps none.
// Empty monitors are ignored; without any, the work area is the one monitor.
platform_abi::WindowRect place_on_monitor(const platform_abi::WindowRect& rect,
                                          std::span<const ScreenArea> monitors, const ScreenArea& work_area);

}  // namespace crv::linux_platform
