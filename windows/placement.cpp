/*
 * Converts window rectangles between screen pixels and positions counted from the primary work
 * area's corner, and fits them to a monitor. The operations for the platform table measure the
 * desktop first and pass the results to an `_in` function, which does not ask the system itself. A
 * failed measurement travels as an empty optional, and the `_in` function picks the fallback.
 * Nothing is kept between calls, so a moved taskbar or monitor counts from the next call on.
 */
#include "windows/placement.h"

#include "platform_abi/placement.h"

namespace crv::windows {

namespace {

ScreenRect from_rect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

platform_abi::WindowSize size_of(const ScreenRect& rect) {
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Saved positions come from a file anyone may edit: sums saturate.
std::int32_t plus(std::int32_t a, std::int32_t b) {
    // A double holds the sum of two 32-bit integers exactly, so nothing overflows before the
    // result is brought back into range: 2147483647 + 100 stays 2147483647.
    return platform_abi::round_saturated(static_cast<double>(a) + static_cast<double>(b));
}

// The rectangle on the screen, from a position relative to the primary work area.
ScreenRect on_screen(const platform_abi::WindowRect& rect, const ScreenRect& primary) {
    const std::int32_t left = plus(primary.left, rect.x);
    const std::int32_t top = plus(primary.top, rect.y);
    return {left, top, plus(left, rect.width), plus(top, rect.height)};
}

}  // namespace

std::optional<platform_abi::WindowPosition> window_position_in(std::optional<ScreenRect> window,
                                                               std::optional<ScreenRect> primary_work_area) {
    if (!window || !primary_work_area) {
        return std::nullopt;
    }
    // With a work area that starts at (0, 40), a window at (100, 140) on the screen gives (100,
    // 100).
    return platform_abi::WindowPosition{window->left - primary_work_area->left,
                                        window->top - primary_work_area->top};
}

platform_abi::WindowRect fit_to_work_area_in(const platform_abi::WindowRect& rect,
                                             std::optional<ScreenRect> primary_work_area,
                                             std::optional<ScreenRect> monitor_work_area) {
    if (!primary_work_area) {
        return platform_abi::fit_rect_to_work_area(rect, std::nullopt);
    }
    if (!rect.has_position) {
        return platform_abi::fit_rect_to_work_area(rect, size_of(*primary_work_area));
    }
    // Fitted in the monitor's own coordinates, then moved back.
    const ScreenRect& area = monitor_work_area ? *monitor_work_area : *primary_work_area;
    // The monitor's origin as seen from the primary work area. With the monitor's left at -1920
    // and the primary's at 0 it is -1920: x = -1800 becomes 120 for the fit, and an unchanged 120
    // goes back to -1800.
    const std::int32_t offset_x = area.left - primary_work_area->left;
    const std::int32_t offset_y = area.top - primary_work_area->top;
    platform_abi::WindowRect fitted = platform_abi::fit_rect_to_work_area(
        {true, plus(rect.x, -offset_x), plus(rect.y, -offset_y), rect.width, rect.height}, size_of(area));
    fitted.x += offset_x;
    fitted.y += offset_y;
    return fitted;
}

std::string player_geometry_in(platform_abi::InitialPlacement placement,
                               std::optional<ScreenRect> primary_work_area) {
    // With a 60-pixel taskbar on the left the work area starts at 60, so x = 100 becomes 160. When
    // the work area is unknown the position goes out unshifted.
    if (placement.has_position && primary_work_area) {
        placement.x = plus(placement.x, primary_work_area->left);
        placement.y = plus(placement.y, primary_work_area->top);
    }
    return platform_abi::format_player_geometry(placement);
}

std::optional<ScreenRect> window_rect(HWND window) {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        return std::nullopt;
    }
    return from_rect(rect);
}

std::optional<ScreenRect> primary_work_area() {
    RECT rect{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0)) {
        return std::nullopt;
    }
    return from_rect(rect);
}

std::optional<ScreenRect> work_area_of(const ScreenRect& rect) {
    const RECT screen{rect.left, rect.top, rect.right, rect.bottom};
    const HMONITOR monitor = MonitorFromRect(&screen, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size is filled in beforehand.
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        return std::nullopt;
    }
    return from_rect(info.rcWork);
}

std::optional<platform_abi::WindowPosition> window_position(HWND video_window) {
    if (video_window == nullptr) {
        return std::nullopt;
    }
    return window_position_in(window_rect(video_window), primary_work_area());
}

platform_abi::WindowRect fit_to_work_area(const platform_abi::WindowRect& rect) {
    // Read once, so the conversion to screen coordinates and the fit share one origin. The monitor
    // is looked up only when the fit would use it.
    const std::optional<ScreenRect> primary = primary_work_area();
    std::optional<ScreenRect> monitor;
    if (primary && rect.has_position) {
        monitor = work_area_of(on_screen(rect, *primary));
    }
    return fit_to_work_area_in(rect, primary, monitor);
}

std::string player_geometry(const platform_abi::InitialPlacement& placement) {
    return player_geometry_in(placement, primary_work_area());
}

}  // namespace crv::windows
