// A short-lived connection to the X server, closed when it goes out of scope.
// Each query opens its own, so queries are safe from any thread.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace crv::linux_platform {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Null when no display is reachable.
inline DisplayConnection open_display() { return DisplayConnection(XOpenDisplay(nullptr)); }

}  // namespace crv::linux_platform
