// Queries of the X11 display that start-up needs before any window exists.
// Each query opens its own short-lived connection, so they are safe from any
// thread and cost nothing when no display is reachable.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// The desktop's scale: the Xft.dpi resource divided by 96, or 1.0.
float desktop_scale();

// The usable area of the current desktop (_NET_WORKAREA), else the screen.
platform_abi::WindowRect work_area(Display* display);
std::optional<platform_abi::WindowSize> work_area_size();

}  // namespace crv::linux_platform
