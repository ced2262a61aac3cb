#include "linux/display_session.h"

#include <cstdlib>

#include "linux/window_class.h"
#include "linux/x11_connection.h"
#include "logging/logging.h"

namespace crv::linux_platform {

namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

DisplaySession display_session(const char* wayland_display, const char* x_display) {
    if (is_set(x_display)) {
        return is_set(wayland_display) ? DisplaySession::XWayland : DisplaySession::X11;
    }
    return is_set(wayland_display) ? DisplaySession::WaylandOnly : DisplaySession::NoDisplay;
}

void prepare_player_display() {
    if (display_session(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")) != DisplaySession::XWayland) {
        return;
    }
    // Unset is not enough: the Wayland client library then tries
    // "wayland-0", which is where most compositors listen. An empty name
    // connects nowhere, so the player falls through to X.
    setenv("WAYLAND_DISPLAY", "", 1);
    unsetenv("WAYLAND_SOCKET");
    CRV_INFO("platform", "Wayland session: the player's window opens through XWayland on {}", std::getenv("DISPLAY"));
}

void wait_for_player_window(const std::function<platform_abi::WaitStep()>& step) {
    if (!open_display()) {
        const char* x_display = std::getenv("DISPLAY");
        switch (display_session(std::getenv("WAYLAND_DISPLAY"), x_display)) {
            case DisplaySession::WaylandOnly:
                CRV_ERROR("platform",
                          "This Wayland session has no X display (DISPLAY is not set): Velinor Desktop shows its "
                          "player through X, so XWayland must be running");
                break;
            case DisplaySession::NoDisplay:
                CRV_ERROR("platform", "No display: neither DISPLAY nor WAYLAND_DISPLAY is set");
                break;
            default:
                CRV_ERROR("platform", "Cannot open the X display {}", x_display);
                break;
        }
        return;
    }
    // The window is named as soon as it exists, before it shows if it can be.
    bool named = false;
    while (step() == platform_abi::WaitStep::Continue) {
        named = named || set_player_window_class();
    }
    if (!named) {
        set_player_window_class();
    }
}

}  // namespace crv::linux_platform
