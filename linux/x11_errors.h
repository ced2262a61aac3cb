// What happens when X reports an error. Xlib's own handlers end the process:
// a window that goes away while we read it (libmpv's, while it starts) would
// end the program, and a lost connection would call exit() on whichever
// thread noticed first, under the feet of all the others.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace crv::linux_platform {

// Installs the handlers: errors are ignored, and a lost connection calls
// `on_lost` once (from whichever thread noticed). Called before anything
// talks to X; later calls keep the first `on_lost`.
void install_x_error_handlers(std::function<void()> on_lost);

// Our connections call it when they open: libmpv puts Xlib's exiting error
// handler back whenever it closes a video output.
void reinstall_x_error_handlers();

// Marks a connection of ours: when it is lost, Xlib returns to its caller
// (every later call on it fails) instead of ending the process. Any other
// connection that is lost (libmpv's) holds its thread for good, since
// returning would let Xlib call exit() there.
void own_connection(Display* display);
// Once the connection is closed.
void disown_connection(Display* display);

// The X server went away (noticed on any connection, ours or libmpv's).
bool x_connection_lost();

}  // namespace crv::linux_platform
