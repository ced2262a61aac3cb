/*
 * Holds the window facts shared between threads and passes changes on. Geometry sits behind a
 * mutex so its fields are read as one set, while the flags are separate atomics. The window-state
 * listener refreshes those flags from the platform and posts the fullscreen change to the
 * coordinator.
 */
#include "mpv/player_state.h"

#include <utility>
#include <vector>

#include "mpv/coordinator.h"
#include "platform_abi/platform.h"

namespace crv::mpv {

VideoGeometry PlayerState::geometry() const {
    std::lock_guard lock(m_geometry_mutex);
    return m_geometry;
}

void PlayerState::set_geometry(const VideoGeometry& geometry) {
    std::lock_guard lock(m_geometry_mutex);
    m_geometry = geometry;
}

PlayerState& player_state() {
    static PlayerState state;
    return state;
}

platform_abi::WindowStateSnapshot player_window_snapshot() {
    const PlayerState& state = player_state();
    // One copy keeps size and scale consistent with each other; the flags loaded below may be
    // newer.
    const VideoGeometry geometry = state.geometry();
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

namespace {
std::mutex g_listeners_mutex;  // guards g_listeners
std::vector<std::function<void()>> g_listeners;
}  // namespace

void add_geometry_listener(std::function<void()> listener) {
    std::lock_guard lock(g_listeners_mutex);
    g_listeners.push_back(std::move(listener));
}

void notify_geometry_listeners() {
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard lock(g_listeners_mutex);
        // Listeners run from a copy, without the lock, so one may add another without deadlock;
        // the new one first runs in the next round.
        listeners = g_listeners;
    }
    for (const auto& listener : listeners) {
        listener();
    }
}

void window_state_listener() {
    const platform_abi::WindowStateSnapshot snapshot = platform_abi::get().window_state_source()();
    PlayerState& state = player_state();
    state.fullscreen.store(snapshot.fullscreen);
    // Must come before the store below, since it needs the previous maximized flag: if a maximized
    // window enters fullscreen and the platform now reports it as not maximized, the event still
    // says true.
    post_player_event(event::Fullscreen{snapshot.fullscreen, snapshot.fullscreen && state.maximized.load()});
    state.maximized.store(snapshot.maximized);
}

}  // namespace crv::mpv
