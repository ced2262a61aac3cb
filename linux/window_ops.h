// Window state changes of the player's window, made through the player's own
// properties: the window belongs to libmpv, which keeps the window manager
// informed. Without a player nothing happens.
#pragma once

namespace crv::linux_platform {

// Enters or leaves fullscreen. Nothing happens when the player already
// reports the requested state. A window that was maximised when fullscreen
// began is maximised again when it ends.
void set_fullscreen(bool on);
// Like set_fullscreen with the opposite of the reported state, switched with
// the player's "cycle fullscreen" command.
void toggle_fullscreen();
void toggle_maximize();
void minimize();

}  // namespace crv::linux_platform
