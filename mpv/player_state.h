// What the event pump learns about libmpv's window, kept process-wide for the
// window code and start-up: the video geometry, the fullscreen and maximized
// flags, the display scale and the display refresh rate.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform_abi/platform.h"

namespace crv::mpv {

struct VideoGeometry {
    bool valid = false;
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    std::int32_t physical_width = 0;
    std::int32_t physical_height = 0;
    float scale = 0.0F;

    bool operator==(const VideoGeometry&) const = default;
};

class PlayerState {
public:
    VideoGeometry geometry() const;
    void set_geometry(const VideoGeometry& geometry);

    // Written by the event pump and the window-state listener.
    std::atomic<bool> fullscreen{false};
    std::atomic<bool> maximized{false};
    // The last "display-hidpi-scale" and "display-fps" reports (0 before any).
    std::atomic<double> display_scale{0.0};
    std::atomic<double> display_fps{0.0};

private:
    mutable std::mutex m_geometry_mutex;  // guards m_geometry
    VideoGeometry m_geometry;
};

// The state the player event thread maintains.
PlayerState& player_state();

// The player window's size, scale and flags as the player last reported
// them; the position is the platform's to add.
platform_abi::WindowStateSnapshot player_window_snapshot();

// Geometry listeners run on the player event thread, in registration order,
// whenever the video geometry changes.
void add_geometry_listener(std::function<void()> listener);
void notify_geometry_listeners();

// A geometry listener that hands the platform's fullscreen and maximized
// flags to the coordinator; the run also calls it once when registering it.
void window_state_listener();

}  // namespace crv::mpv
