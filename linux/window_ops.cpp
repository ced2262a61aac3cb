#include "linux/window_ops.h"

#include <atomic>

#include "mpv/commands.h"
#include "mpv/player_slot.h"
#include "mpv/player_state.h"

namespace crv::linux_platform {

namespace {

// Set when fullscreen begins on a maximised window, taken when it ends.
std::atomic<bool> g_maximized_before_fullscreen{false};

// Requests made before the switch into fullscreen.
void before_entering() {
    g_maximized_before_fullscreen = mpv::player_state().maximized.load();
    mpv::set_property_flag_async("window-minimized", false);
}

// Requests made after the switch out of fullscreen.
void after_leaving() {
    if (g_maximized_before_fullscreen.exchange(false)) {
        mpv::set_property_flag_async("window-maximized", true);
    }
}

}  // namespace

void set_fullscreen(bool on) {
    if (mpv::player_handle() == nullptr || on == mpv::player_state().fullscreen.load()) {
        return;
    }
    if (on) {
        before_entering();
        mpv::set_property_flag_async("fullscreen", true);
    } else {
        mpv::set_property_flag_async("fullscreen", false);
        after_leaving();
    }
}

void toggle_fullscreen() {
    if (mpv::player_handle() == nullptr) {
        return;
    }
    const bool entering = !mpv::player_state().fullscreen.load();
    if (entering) {
        before_entering();
    }
    mpv::command_async({"cycle", "fullscreen"});
    if (!entering) {
        after_leaving();
    }
}

void toggle_maximize() {
    if (mpv::player_handle() != nullptr) {
        mpv::set_property_flag_async("window-maximized", !mpv::player_state().maximized.load());
    }
}

void minimize() {
    if (mpv::player_handle() != nullptr) {
        mpv::set_property_flag_async("window-minimized", true);
    }
}

}  // namespace crv::linux_platform
