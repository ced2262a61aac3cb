// Bringing the player's window forward: a second launch of the program, or a
// desktop's media controls, ask for it. A second launch that shows nothing
// would look like a program that failed to start.
#pragma once

namespace crv::linux_platform {

// Un-minimises the player's window and asks the window manager to activate
// it (_NET_ACTIVE_WINDOW). Nothing happens without a window. Any thread.
void raise_player_window();

}  // namespace crv::linux_platform
