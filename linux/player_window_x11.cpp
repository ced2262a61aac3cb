/*
 * Finds the player's window among all windows of the X display and answers questions about its
 * state and place. libmpv creates the window inside this process, so it is recognised by a process
 * id equal to ours. Each public query opens its own connection and looks the window up afresh, so
 * no window id is kept that could go stale; only the search itself works on a connection passed
 * in.
 */
#include "linux/player_window_x11.h"
#include "linux/x11_connection.h"
#include "linux/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <vector>

namespace crv::linux_platform {

namespace {

// Reads a 32-bit property as a list of values; empty when absent.
std::vector<unsigned long> read_cardinals(Display* display, Window window, const char* name,
                                          Atom type) {
    std::vector<unsigned long> values;
    // With True the atom is looked up but not created: a name no client has used yet cannot be a
    // property of this window.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return values;
    }
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 values. A property of another type than the one asked for comes back with
    // a count of 0, so it gives an empty list.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                           &count, &remaining, &data) != Success ||
        data == nullptr) {
        return values;
    }
    if (format == 32) {
        // Xlib hands out 32-bit items as an array of long, which takes 8 bytes each on 64-bit
        // Linux, so reading them as 32-bit integers would give wrong values.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    XFree(data);
    return values;
}

// A window without the property counts as not ours.
bool owned_by_us(Display* display, Window window) {
    const std::vector<unsigned long> pid = read_cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    return !pid.empty() && pid.front() == static_cast<unsigned long>(getpid());
}

std::vector<Window> children_of(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

bool has_window_manager(Display* display) {
    return !read_cardinals(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                .empty();
}

}  // namespace

std::optional<Window> find_player_window(Display* display) {
    const Window root = DefaultRootWindow(display);
    // The window manager's list names the client windows themselves, so no frame can be mistaken
    // for the player.
    for (const unsigned long client : read_cardinals(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        if (owned_by_us(display, client)) {
            return client;
        }
    }
    // Without a window manager's client list, look at the top-level windows
    // and one level below them (a frame around the client).
    for (const Window top : children_of(display, root)) {
        if (owned_by_us(display, top)) {
            return top;
        }
        for (const Window child : children_of(display, top)) {
            if (owned_by_us(display, child)) {
                return child;
            }
        }
    }
    return std::nullopt;
}

bool player_window_ready() {
    const DisplayConnection display = open_display();
    if (!display) {
        return false;
    }
    const std::optional<Window> window = find_player_window(display.get());
    XWindowAttributes attributes{};
    // Viewable means that the window and all its ancestors are mapped; a window that exists but is
    // still unmapped is not ready.
    return window && XGetWindowAttributes(display.get(), *window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

platform_abi::MaximizedState player_window_maximized_state() {
    const DisplayConnection display = open_display();
    if (!display) {
        return platform_abi::MaximizedState::Unknown;
    }
    if (!has_window_manager(display.get())) {
        // With no window manager to maintain the state property, a No could not turn into a Yes,
        // so the window counts as maximized.
        return platform_abi::MaximizedState::Yes;
    }
    const std::optional<Window> window = find_player_window(display.get());
    if (!window) {
        return platform_abi::MaximizedState::Unknown;
    }
    const Atom vertical = XInternAtom(display.get(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display.get(), "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    bool has_vertical = false;
    bool has_horizontal = false;
    for (const unsigned long state : read_cardinals(display.get(), *window, "_NET_WM_STATE", XA_ATOM)) {
        has_vertical = has_vertical || state == vertical;
        has_horizontal = has_horizontal || state == horizontal;
    }
    // A window stretched in one direction only has one of the two states and is not maximized.
    return has_vertical && has_horizontal ? platform_abi::MaximizedState::Yes
                                          : platform_abi::MaximizedState::No;
}

std::optional<platform_abi::WindowPosition> player_window_position() {
    const DisplayConnection display = open_display();
    if (!display) {
        return std::nullopt;
    }
    const std::optional<Window> window = find_player_window(display.get());
    Window child = 0;
    int x = 0;
    int y = 0;
    // Translates the window's own corner (0, 0) into root coordinates; this fails if the two
    // windows are on different screens.
    if (!window || XTranslateCoordinates(display.get(), *window, DefaultRootWindow(display.get()), 0, 0, &x, &y,
                                         &child) == 0) {
        return std::nullopt;
    }
    // The window manager's frame around the window: left, right, top, bottom.
    const std::vector<unsigned long> frame =
        read_cardinals(display.get(), *window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (frame.size() >= 4) {
        x -= static_cast<int>(frame[0]);
        y -= static_cast<int>(frame[2]);
    }
    const platform_abi::WindowRect area = work_area(display.get());
    // Relative to the work area, frame included: a window at (110, 160) with a left border of 5
    // and a title bar of 30 has its frame at (105, 130), and a work area starting at (0, 30) makes
    // that (105, 100).
    return platform_abi::WindowPosition{x - area.x, y - area.y};
}

}  // namespace crv::linux_platform
