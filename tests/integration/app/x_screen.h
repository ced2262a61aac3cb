// What a user sees of the program on the X display: its top-level window and
// the pixels the X server has for it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros would rename parts of the headers above.
#include <X11/Xlib.h>

namespace crv::testing {

// The top-level window a process shows, found by its _NET_WM_PID.
std::optional<Window> window_of(Display* display, pid_t pid);

struct Pixel {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// A pixel of the program's logo: its gradient runs from light to deep blue,
// never grey, unlike anything else on the connection screen.
bool is_logo_blue(const Pixel& pixel);

std::optional<Pixel> centre_pixel(Display* display, Window window);

// The whole window as the X server has it, row by row.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // How many pixels lie within `tolerance` of `colour` in every channel.
    int count_near(Pixel colour, int tolerance) const;
    int count(const std::function<bool(const Pixel&)>& test) const;
};

std::optional<Screenshot> screenshot(Display* display, Window window);

// Saves the window as a PNG for people to look at (ImageMagick's import);
// false when it could not.
bool save_png(const std::string& display_name, Window window, const std::string& path);

}  // namespace crv::testing
