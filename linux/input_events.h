// Turns the X events of the input window into browser-bridge calls.
//
// Runs on the input thread only. Events arriving before the run installed
// the browser bridge are dropped.
#pragma once

#include <X11/Xlib.h>

#include "linux/click_counter.h"

namespace crv::linux_platform {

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
    ClickCounter m_clicks;
};

}  // namespace crv::linux_platform
