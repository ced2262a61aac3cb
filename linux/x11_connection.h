// A short-lived connection to the X server, closed when it goes out of scope.
// Each query opens its own, so queries are safe from any thread.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace crv::linux_platform {

struct DisplayCloser {
    void operator()(Display* display) const;
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// Null when no display is reachable. Losing the server fails the
// connection's calls rather than ending the process.
DisplayConnection open_display();

}  // namespace crv::linux_platform
