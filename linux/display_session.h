// Which display the player's window can open on. The platform composes,
// reads input and finds the player's window through X, so in a Wayland
// session the player is sent to XWayland; a session without any X display
// cannot show the program at all, and says so at once rather than waiting
// for a window that never comes.
#pragma once

#include <functional>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

enum class DisplaySession : std::uint8_t {
    X11,          // DISPLAY only
    XWayland,     // both: the player must not pick Wayland
    WaylandOnly,  // WAYLAND_DISPLAY without DISPLAY
    NoDisplay,    // neither
};

// From the values of WAYLAND_DISPLAY and DISPLAY (null or empty: not set).
DisplaySession display_session(const char* wayland_display, const char* x_display);

// Before the player is created: in a Wayland session with XWayland, hides
// the Wayland display from the player (and from what this process starts),
// so that its window opens through X where the platform finds it.
void prepare_player_display();

// The wait for the player's window: `step` until it answers stop, naming the
// window with the program's class once it exists (window_class.h). Without a
// reachable X display it logs why and returns at once; the window then
// counts as missing and start-up fails.
void wait_for_player_window(const std::function<platform_abi::WaitStep()>& step);

}  // namespace crv::linux_platform
