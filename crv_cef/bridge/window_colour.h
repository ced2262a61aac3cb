// The window colour: what shows behind the page (libmpv's background and,
// when the window system draws a frame coloured like the page, the caption).
// While a video is the current media that is the video background, otherwise
// the page's theme colour. Nothing changes on screen until the overlay has
// been dismissed; the first application happens when the run installs the
// record, so the start looks the same as the overlay page.
//
// Threading: any thread (page messages on the CEF UI thread, the video
// colour hook on the coordinator worker, the run on the main thread). One
// mutex guards the record, and the outputs run under it: both only queue
// their work (libmpv's asynchronous property set, the platform's window
// thread), and calling them in the order the colours were decided keeps the
// last decision on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

namespace crv::cef {

struct WindowColourOutputs {
    std::function<void(std::string_view text)> text;  // "#rrggbb"
    std::function<void(std::uint32_t rgb)> caption;   // may be empty
};

class WindowColour {
public:
    WindowColour(std::uint32_t video_colour, std::uint32_t page_colour, WindowColourOutputs outputs);

    void set_video_colour(std::uint32_t rgb);
    void set_page_colour(std::uint32_t rgb);
    void set_video_is_current(bool video);
    // Enables later changes and applies the colour now.
    void enable();
    // After this nothing reaches the outputs any more.
    void uninstall();
    // Shows the colour unless it is already the one shown.
    void apply();

private:
    void apply_locked();
    void apply_if_live_locked();

    const WindowColourOutputs m_outputs;  // immutable

    std::mutex m_mutex;  // guards every field below
    std::uint32_t m_video_colour;
    std::uint32_t m_page_colour;
    bool m_video_is_current = false;
    bool m_installed = true;
    bool m_enabled = false;
    bool m_applied = false;
    std::uint32_t m_last_applied = 0;
};

// The outputs the program uses: libmpv's background, and the caption when
// the saved decoration choice comes out as frames coloured like the page.
WindowColourOutputs program_window_colour_outputs();

// Once, by the run: a record with both colours at the start-up colour,
// applied once, installed for the process; then its video colour becomes
// libmpv's own background captured at start-up.
void install_window_colour(WindowColourOutputs outputs);

// The process record, or null before `install_window_colour`.
WindowColour* window_colour();

// Shortcuts to the process record that do nothing before it exists.
void set_page_theme_colour(std::uint32_t rgb);
void set_video_is_current(bool video);
void enable_window_colour();
// The teardown's: colour changes stop reaching libmpv and the caption.
void uninstall_window_colour();

}  // namespace crv::cef
