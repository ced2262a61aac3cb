// libmpv's own video window on X11. This libmpv does not tell us its window
// id, so we look for the top-level window that our process owns.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// The client window whose _NET_WM_PID is this process, if one exists.
std::optional<Window> find_player_window(Display* display);

// The player's window exists and is shown on screen.
bool player_window_ready();

// The outer top-left corner of the window (its frame included) relative to
// the work area; none without a window.
std::optional<platform_abi::WindowPosition> player_window_position();

// Whether the window is maximised. Without a window manager nobody can
// maximise it, so there is nothing to wait for: that counts as yes.
platform_abi::MaximizedState player_window_maximized_state();

}  // namespace crv::linux_platform
