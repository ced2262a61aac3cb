/*
 * Records each opened connection as ours and removes the record only after XCloseDisplay, so a
 * loss noticed while closing still returns to the caller.
 */
#include "linux/x11_connection.h"

#include "linux/x11_errors.h"

namespace crv::linux_platform {

void DisplayCloser::operator()(Display* display) const {
    XCloseDisplay(display);
    disown_connection(display);
}

DisplayConnection open_display() {
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        own_connection(display);
    }
    return DisplayConnection(display);
}

}  // namespace crv::linux_platform
