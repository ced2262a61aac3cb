#include "linux/window_state.h"

#include "linux/player_window_x11.h"
#include "linux/x11_display.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {

platform_abi::WindowStateSnapshot window_state_snapshot() {
    const platform_abi::ProgramLinks links = platform_abi::program_links();
    platform_abi::WindowStateSnapshot snapshot =
        links.player_window_report ? links.player_window_report() : platform_abi::WindowStateSnapshot{};
    snapshot.position = player_window_position();
    return snapshot;
}

float current_display_scale() {
    const platform_abi::ProgramLinks links = platform_abi::program_links();
    const double reported = links.player_display_scale ? links.player_display_scale() : 0.0;
    if (reported > 0) {
        return static_cast<float>(reported);
    }
    // The resource database hardly ever changes while we run; asking the
    // server on every paint would cost a connection each time.
    static const float desktop = desktop_scale();
    return desktop > 0 ? desktop : 1.0F;
}

}  // namespace crv::linux_platform
