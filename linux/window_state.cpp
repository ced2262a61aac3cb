#include "linux/window_state.h"

#include "mpv/player_state.h"

namespace crv::linux_platform {

platform_abi::WindowStateSnapshot window_state_snapshot() {
    const mpv::PlayerState& state = mpv::player_state();
    const mpv::VideoGeometry geometry = state.geometry();
    platform_abi::WindowStateSnapshot snapshot;
    snapshot.size_known = geometry.valid;
    snapshot.logical_width = geometry.logical_width;
    snapshot.logical_height = geometry.logical_height;
    snapshot.physical_width = geometry.physical_width;
    snapshot.physical_height = geometry.physical_height;
    snapshot.scale = geometry.scale;
    snapshot.maximized = state.maximized.load();
    snapshot.fullscreen = state.fullscreen.load();
    return snapshot;
}

}  // namespace crv::linux_platform
