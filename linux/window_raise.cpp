#include "linux/window_raise.h"

#include <X11/Xlib.h>

#include <optional>

#include "linux/player_window_x11.h"
#include "linux/root_client_message.h"
#include "linux/x11_connection.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {

namespace {

// The source of an activation request: "pager" says the user asked for the
// window (by launching the program again), which window managers that
// prevent focus stealing honour.
constexpr long kSourcePager = 2;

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
    if (const platform_abi::ProgramLinks links = platform_abi::program_links(); links.set_player_flag) {
        links.set_player_flag("window-minimized", false);
    }
    // Mapping an iconic window makes it normal again, with or without a
    // window manager.
    XMapRaised(display.get(), *window);
    send_root_client_message(display.get(), *window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, 0, 0, 0});
    XSync(display.get(), False);
}

}  // namespace crv::linux_platform
