#include "windows/placement.h"

#include "platform_abi/placement.h"

namespace crv::windows {

namespace {

ScreenRect from_rect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

std::optional<platform_abi::WindowPosition> window_position_in(std::optional<ScreenRect> window,
                                                               std::optional<ScreenRect> work_area) {
    if (!window || !work_area) {
        return std::nullopt;
    }
    return platform_abi::WindowPosition{window->left - work_area->left, window->top - work_area->top};
}

platform_abi::WindowRect fit_to_work_area_in(const platform_abi::WindowRect& rect,
                                             std::optional<ScreenRect> work_area) {
    std::optional<platform_abi::WindowSize> size;
    if (work_area) {
        size = platform_abi::WindowSize{work_area->right - work_area->left, work_area->bottom - work_area->top};
    }
    return platform_abi::fit_rect_to_work_area(rect, size);
}

std::optional<ScreenRect> window_rect(HWND window) {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        return std::nullopt;
    }
    return from_rect(rect);
}

std::optional<ScreenRect> work_area_near(HWND window) {
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        return std::nullopt;
    }
    return from_rect(info.rcWork);
}

std::optional<ScreenRect> primary_work_area() {
    RECT rect{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0)) {
        return std::nullopt;
    }
    return from_rect(rect);
}

std::optional<platform_abi::WindowPosition> window_position(HWND video_window) {
    if (video_window == nullptr) {
        return std::nullopt;
    }
    return window_position_in(window_rect(video_window), work_area_near(video_window));
}

platform_abi::WindowRect fit_to_work_area(const platform_abi::WindowRect& rect) {
    return fit_to_work_area_in(rect, primary_work_area());
}

}  // namespace crv::windows
