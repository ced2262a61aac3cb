// Where the video window is and where a window may go: the window-state
// operations of the platform table that read the desktop's geometry.
//
// The rules live in the `_in` functions, which take what the system reported
// (or nothing when a call failed); the others ask the system and apply them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform_abi/platform.h"

namespace crv::windows {

// A rectangle in screen pixels, as the system reports windows and work areas.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The window's top-left corner relative to the work area's; nothing when
// either is unknown.
std::optional<platform_abi::WindowPosition> window_position_in(std::optional<ScreenRect> window,
                                                               std::optional<ScreenRect> work_area);

// The rectangle fitted into a work area whose top-left is the origin of the
// rectangle's coordinates; unchanged when the work area is unknown.
platform_abi::WindowRect fit_to_work_area_in(const platform_abi::WindowRect& rect,
                                             std::optional<ScreenRect> work_area);

// The outer rectangle of a window and the work area of its nearest monitor.
std::optional<ScreenRect> window_rect(HWND window);
std::optional<ScreenRect> work_area_near(HWND window);
// The primary monitor's work area.
std::optional<ScreenRect> primary_work_area();

// The platform table's operations; the geometry text and the rescaling are
// the shared ones of platform_abi/placement.h.
std::optional<platform_abi::WindowPosition> window_position(HWND video_window);
platform_abi::WindowRect fit_to_work_area(const platform_abi::WindowRect& rect);

}  // namespace crv::windows
