/*
 * Asks the X server for its monitors through XRandR and hands them, with the desktop's work area,
 * to `place_on_monitor`. Failure to get monitors is no error: the list stays empty and the work
 * area then serves as the one monitor.
 */
#include "linux/monitors.h"
#include "linux/x11_connection.h"
#include "linux/x11_display.h"

#include <X11/extensions/Xrandr.h>

#include "platform_abi/placement.h"

namespace crv::linux_platform {

std::vector<ScreenArea> monitor_areas(Display* display) {
    std::vector<ScreenArea> areas;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    // Monitors came with version 1.5.
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
        (major < 1 || (major == 1 && minor < 5))) {
        return areas;
    }
    int count = 0;
    // True asks for active monitors only. The returned array belongs to the caller, so its values
    // are copied out before XRRFreeMonitors.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (monitors == nullptr) {
        return areas;
    }
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors[i];
        const ScreenArea area{monitor.x, monitor.y, monitor.width, monitor.height};
        if (monitor.primary != 0) {
            // `place_on_monitor` centres a window without a position on the first entry, so the
            // primary monitor goes to the front; the others keep the server's order.
            areas.insert(areas.begin(), area);
        } else {
            areas.push_back(area);
        }
    }
    XRRFreeMonitors(monitors);
    return areas;
}

platform_abi::WindowRect fit_to_monitor_work_area(const platform_abi::WindowRect& rect) {
    const DisplayConnection display = open_display();
    if (!display) {
        return platform_abi::fit_rect_to_work_area(rect, std::nullopt);
    }
    const platform_abi::WindowRect desktop = work_area(display.get());
    return place_on_monitor(rect, monitor_areas(display.get()),
                            ScreenArea{desktop.x, desktop.y, desktop.width, desktop.height});
}

}  // namespace crv::linux_platform
