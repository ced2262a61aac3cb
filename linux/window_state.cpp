#include "linux/window_state.h"

#include "linux/player_window_x11.h"
#include "linux/x11_display.h"
#include "mpv/player_state.h"

namespace crv::linux_platform {

platform_abi::WindowStateSnapshot window_state_snapshot() {
    platform_abi::WindowStateSnapshot snapshot = mpv::player_window_snapshot();
    snapshot.position = player_window_position();
    return snapshot;
}

float current_display_scale() {
    const double reported = mpv::player_state().display_scale.load();
    if (reported > 0) {
        return static_cast<float>(reported);
    }
    // The resource database hardly ever changes while we run; asking the
    // server on every paint would cost a connection each time.
    static const float desktop = desktop_scale();
    return desktop > 0 ? desktop : 1.0F;
}

}  // namespace crv::linux_platform
