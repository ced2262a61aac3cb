// The window state snapshot on Linux: what the player has reported about its
// window (size, scale, fullscreen, maximised) and where the window is.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

platform_abi::WindowStateSnapshot window_state_snapshot();

// The player's reported display scale ("display-hidpi-scale") when it has
// one, else the desktop's (Xft.dpi / 96, read once), else 1.0.
float current_display_scale();

}  // namespace crv::linux_platform
