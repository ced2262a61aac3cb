// Where the video window is and where a window may go: the window-state
// operations of the platform table that read the desktop's geometry.
//
// Positions are relative to the top-left corner of the primary monitor's work
// area, one space for the whole desktop: a window on a monitor left of or
// above the primary one has a negative coordinate, and it is fitted into the
// work area of the monitor it is on.
//
// The rules live in the `_in` functions, which take what the system reported
// (or nothing when a call failed); the others ask the system and apply them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform_abi/platform.h"

namespace crv::windows {

// A rectangle in screen pixels, as the system reports windows and work areas.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The window's top-left corner relative to the primary work area's; nothing
// when either is unknown.
std::optional<platform_abi::WindowPosition> window_position_in(std::optional<ScreenRect> window,
                                                               std::optional<ScreenRect> primary_work_area);

// The rectangle fitted into `monitor_work_area`, the work area of the monitor
// a positioned rectangle is on (the primary one when unknown); a rectangle
// without a position is centred in the primary work area. Unchanged when the
// primary work area is unknown.
platform_abi::WindowRect fit_to_work_area_in(const platform_abi::WindowRect& rect,
                                             std::optional<ScreenRect> primary_work_area,
                                             std::optional<ScreenRect> monitor_work_area);

// The player's geometry text: the player places its window in screen
// coordinates, whose origin is the primary monitor's top-left corner.
std::string player_geometry_in(platform_abi::InitialPlacement placement,
                               std::optional<ScreenRect> primary_work_area);

// The outer rectangle of a window.
std::optional<ScreenRect> window_rect(HWND window);
// The primary monitor's work area.
std::optional<ScreenRect> primary_work_area();
// The work area of the monitor that shows most of `rect`, or the nearest.
std::optional<ScreenRect> work_area_of(const ScreenRect& rect);

// The platform table's operations; the rescaling is the shared one of
// platform_abi/placement.h.
std::optional<platform_abi::WindowPosition> window_position(HWND video_window);
platform_abi::WindowRect fit_to_work_area(const platform_abi::WindowRect& rect);
std::string player_geometry(const platform_abi::InitialPlacement& placement);

}  // namespace crv::windows
