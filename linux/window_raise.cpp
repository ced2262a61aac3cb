#include "linux/window_raise.h"

#include <X11/Xlib.h>

#include <optional>

#include "linux/player_window_x11.h"
#include "linux/x11_connection.h"
#include "mpv/commands.h"

namespace crv::linux_platform {

namespace {

// The window manager's activation request. The source says "pager": the
// user asked for the window (by launching the program again), which window
// managers that prevent focus stealing honour.
void request_activation(Display* display, Window window) {
    constexpr long kSourcePager = 2;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

}  // namespace

void raise_player_window() {
    const DisplayConnection display = open_display();
    if (!display) {
        return;
    }
    const std::optional<Window> window = find_player_window(display.get());
    if (!window) {
        return;
    }
    // The player keeps its own minimised flag; it must not think the window
    // is still minimised once it shows again.
    mpv::set_property_flag_async("window-minimized", false);
    // Mapping an iconic window makes it normal again, with or without a
    // window manager.
    XMapRaised(display.get(), *window);
    request_activation(display.get(), *window);
    XSync(display.get(), False);
}

}  // namespace crv::linux_platform
