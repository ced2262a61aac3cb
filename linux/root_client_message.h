// Requests to the window manager: a client message about one of our windows,
// sent to the root window, where the window manager listens for the
// desktop's standard requests (activation, interactive move and resize).
#pragma once

#include <X11/Xlib.h>

#include <array>

namespace crv::linux_platform {

// Sends the 32-bit client message named `atom` about `window` to the root
// window with `data` as its five values. The message is queued, not flushed.
void send_root_client_message(Display* display, Window window, const char* atom, const std::array<long, 5>& data);

}  // namespace crv::linux_platform
