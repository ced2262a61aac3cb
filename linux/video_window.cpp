#include "linux/video_window.h"

#include "linux/input_window.h"
#include "linux/player_overlays.h"
#include "linux/player_window_x11.h"
#include "linux/window_state.h"
#include "linux/x11_connection.h"
#include "logging/logging.h"

namespace crv::linux_platform {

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
    compositor().clear();
}

OverlayCompositor& compositor() {
    static OverlayCompositor instance(player_overlay_sink(), current_display_scale);
    return instance;
}

}  // namespace crv::linux_platform
