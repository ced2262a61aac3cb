#include "linux/video_window.h"

#include <unistd.h>

#include "linux/input_window.h"
#include "linux/player_overlays.h"
#include "linux/player_window_x11.h"
#include "linux/window_state.h"
#include "linux/x11_connection.h"
#include "linux/x11_errors.h"
#include "logging/logging.h"

namespace crv::linux_platform {

namespace {

// Once the browsers are shut down. A libmpv thread that lost its connection
// is held for good (Xlib would end the process from it), and one that has
// not noticed yet would be while the player shuts down: without a display
// the player cannot be destroyed, so the program ends here.
void end_if_the_display_is_gone() {
    if (!x_connection_lost()) {
        return;
    }
    CRV_ERROR("platform", "The player cannot shut down without its display; ending now");
    logging::flush_logs();
    _exit(1);
}

}  // namespace

bool attach_video_window() {
    std::optional<Window> window;
    if (const DisplayConnection display = open_display()) {
        window = find_player_window(display.get());
    }
    if (!window) {
        CRV_ERROR("platform", "Failed to find the player's window");
        return false;
    }
    input_window().start(*window);
    CRV_INFO("platform", "X11 overlay compositor attached to window 0x{:x}", *window);
    return true;
}

void detach_video_window() {
    input_window().stop();
    end_if_the_display_is_gone();
    compositor().clear();
}

OverlayCompositor& compositor() {
    static OverlayCompositor instance(player_overlay_sink(), current_display_scale);
    return instance;
}

}  // namespace crv::linux_platform
