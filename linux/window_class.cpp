/*
 * Writes the window class property of the player's window over a connection opened for this one
 * call. The window must exist already, so a caller that gets false can try again later.
 */
#include "linux/window_class.h"

#include <X11/Xutil.h>

#include <optional>
#include <string>

#include "linux/player_window_x11.h"
#include "linux/x11_connection.h"

namespace crv::linux_platform {

bool set_player_window_class() {
    const DisplayConnection display = open_display();
    if (!display) {
        return false;
    }
    const std::optional<Window> window = find_player_window(display.get());
    if (!window) {
        return false;
    }
    // XClassHint takes pointers to non-const characters, hence the copies.
    std::string name = kWindowClass;
    std::string class_name = kWindowClass;
    XClassHint hint{name.data(), class_name.data()};
    XSetClassHint(display.get(), *window, &hint);
    XSync(display.get(), False);
    return true;
}

}  // namespace crv::linux_platform
