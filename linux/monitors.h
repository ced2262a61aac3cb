// The monitors of the X display (XRandR), and the platform's fit of a window
// rectangle onto the monitor it belongs to.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "linux/monitor_placement.h"
#include "platform_abi/platform.h"

namespace crv::linux_platform {

// The active monitors, the primary one first; empty when the server has no
// XRandR 1.5 or reports none.
std::vector<ScreenArea> monitor_areas(Display* display);

// place_on_monitor with the display's monitors and work area. Without a
// display the rectangle keeps its position only when it is not negative.
platform_abi::WindowRect fit_to_monitor_work_area(const platform_abi::WindowRect& rect);

}  // namespace crv::linux_platform
