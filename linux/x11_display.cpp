/*
 * Reads the desktop's scale from the X resource string and its usable area from a property of the
 * root window, each with a fallback when the value is absent. desktop_scale and work_area_size
 * open a connection that closes when they return, while work_area borrows the caller's and leaves
 * it open.
 */
#include "linux/x11_display.h"
#include "linux/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <string_view>

namespace crv::linux_platform {

namespace {

constexpr float kBaseDpi = 96.0F;

}  // namespace

float desktop_scale() {
    const DisplayConnection display = open_display();
    if (!display) {
        return 1.0F;
    }
    const char* resources = XResourceManagerString(display.get());
    if (resources == nullptr) {
        return 1.0F;
    }
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    float scale = 1.0F;
    char* type = nullptr;
    XrmValue value{};
    if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
        value.addr != nullptr) {
        const float dpi = std::strtof(value.addr, nullptr);
        if (dpi > 0) {
            // An Xft.dpi of 144 gives 144 / 96 = 1.5. Text that is not a number parses as 0 and
            // leaves the scale at 1.0.
            scale = dpi / kBaseDpi;
        }
    }
    if (database != nullptr) {
        XrmDestroyDatabase(database);
    }
    return scale;
}

platform_abi::WindowRect work_area(Display* display) {
    const Window root = DefaultRootWindow(display);
    // True looks the atom up without creating it, so None means the server does not know the name
    // and the screen's size is used.
    const Atom work_area = XInternAtom(display, "_NET_WORKAREA", True);
    if (work_area != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, work_area, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                               &remaining, &data) == Success &&
            data != nullptr) {
            std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
            if (format == 32 && count >= 4) {
                // Xlib returns items of format 32 as C longs, 8 bytes each on 64-bit Linux, so
                // reading them as 32-bit integers would give wrong numbers. They are x, y, width
                // and height.
                const auto* values = reinterpret_cast<const long*>(data);
                return {true, static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                        static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
            }
        }
    }
    const int screen = DefaultScreen(display);
    return {true, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

std::optional<platform_abi::WindowSize> work_area_size() {
    const DisplayConnection display = open_display();
    if (!display) {
        return std::nullopt;
    }
    const platform_abi::WindowRect area = work_area(display.get());
    return platform_abi::WindowSize{area.width, area.height};
}

}  // namespace crv::linux_platform
