// Turns the X events of the input window into browser-bridge calls.
//
// Runs on the input thread only. Events arriving before the run installed
// the browser bridge are dropped.
#pragma once

#include <X11/Xlib.h>

#include "platform_abi/click_counter.h"

namespace crv::linux_platform {

// X has no double-click setting of its own: presses of one button at most half
// a second apart and 4 pixels from each other make a series.
inline constexpr platform_abi::ClickLimits kClickLimits{500, 4, 4};

class InputEvents {
public:
    // `input_context` may be null; text then comes from XLookupString alone.
    InputEvents(Display* display, Window input_window, XIC input_context);

    void key_press(XKeyEvent& event);
    void key_release(XKeyEvent& event);
    void button_press(const XButtonEvent& event);
    void button_release(const XButtonEvent& event);
    void motion(const XMotionEvent& event);
    void crossing(const XCrossingEvent& event);
    void focus(const XFocusChangeEvent& event);

private:
    Display* m_display;
    Window m_input_window;
    XIC m_input_context;
    platform_abi::ClickCounter m_clicks{kClickLimits};
};

}  // namespace crv::linux_platform
