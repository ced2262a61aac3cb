/*
 * Finds a process's top-level window on an X display, reads its pixels from the server as red,
 * green and blue values, and saves it as a PNG by running another program. window_of yields the
 * window id that the other functions take. centre_pixel and screenshot both decode server pixels
 * through pixel_of, and a Screenshot is a plain copy, so counting in it needs no display.
 */
#include "tests/integration/app/x_screen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

extern char** environ;

namespace crv::testing {

std::optional<Window> window_of(Display* display, pid_t pid) {
    // With True the atom is looked up, not created: None means no client has ever named it, so no
    // window can carry the property.
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None) {
        return std::nullopt;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The search covers the root's direct children, so the window must not sit inside a window
    // manager's frame.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, but with zero items, hence the checks on items
        // and format. Xlib hands back format 32 data as unsigned long, whatever its width, so the
        // cast must use that type.
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr && items == 1 && format == 32 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            found = children[i];
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

namespace {

// Expects 8 bits per channel with red highest: 0xC81E28 becomes 200, 30, 40.
Pixel pixel_of(unsigned long value) {
    return Pixel{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                 static_cast<int>(value & 0xFF)};
}

}  // namespace

std::optional<Pixel> centre_pixel(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return std::nullopt;
    }
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const Pixel pixel = pixel_of(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
}

bool is_logo_blue(const Pixel& pixel) {
    return pixel.blue > 200 && pixel.red > 40 && pixel.red < 110 && pixel.green > 80 && pixel.green < 200;
}

int Screenshot::count_near(Pixel colour, int tolerance) const {
    return count([&](const Pixel& pixel) {
        return std::abs(pixel.red - colour.red) <= tolerance && std::abs(pixel.green - colour.green) <= tolerance &&
               std::abs(pixel.blue - colour.blue) <= tolerance;
    });
}

int Screenshot::count(const std::function<bool(const Pixel&)>& test) const {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), test));
}

std::optional<Screenshot> screenshot(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0) {
        return std::nullopt;
    }
    // XGetImage needs a viewable window that lies within the screen; otherwise the server raises
    // an X error.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    // Row by row, since Screenshot::at looks up y * width + x.
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            shot.pixels.push_back(pixel_of(XGetPixel(image, x, y)));
        }
    }
    XDestroyImage(image);
    return shot;
}

bool save_png(const std::string& display_name, Window window, const std::string& path) {
    const std::string id = std::to_string(window);
    const char* argv[] = {"import", "-display", display_name.c_str(), "-window", id.c_str(),
                          path.c_str(), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        return false;
    }
    int status = 0;
    // Waiting also reaps the child. An import ended by a signal counts as a failure, like a
    // nonzero exit.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace crv::testing
