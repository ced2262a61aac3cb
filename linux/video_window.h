// Attaching the platform to the player's window: the input window over it
// and the composition of browser layers as the player's overlays.
#pragma once

#include "linux/overlay_compositor.h"

namespace crv::linux_platform {

// Finds the player's window and starts the input window over it. False when
// the window cannot be found; a failed input window leaves the program
// running without input.
bool attach_video_window();
// Stops the input window and removes every layer and its overlay.
void detach_video_window();

// The process's compositor, feeding the player's overlays.
OverlayCompositor& compositor();

}  // namespace crv::linux_platform
