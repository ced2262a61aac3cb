// The window state snapshot on Linux: what the player has reported about its
// window (size, scale, fullscreen, maximised). The position is not known here.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

platform_abi::WindowStateSnapshot window_state_snapshot();

}  // namespace crv::linux_platform
