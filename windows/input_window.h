// The input window: a transparent child window over the whole client area of
// the video window, owned by the input thread "crv-input". It turns keyboard
// and mouse messages into browser-bridge calls (input_translate.h decides)
// and shows the cursor the browser asks for.
//
// Threading: `start`, `stop` and `window` come from the run; `set_cursor`
// from the CEF UI thread. The window procedure runs on the input thread.
#pragma once

#include <windows.h>

#include <mutex>

#include "base/worker_thread.h"
#include "platform_abi/browser_bridge.h"
#include "platform_abi/click_counter.h"
#include "platform_abi/platform.h"
#include "windows/input_translate.h"

namespace crv::windows {

// What the input window reaches outside itself; the program passes the
// system's key state and the real bridge, tests pass their own.
struct InputWindowLinks {
    const platform_abi::BrowserBridge* (*bridge)() = nullptr;  // nullptr result: input is dropped
    KeyStateQuery key_state = nullptr;
    // Read when the thread starts.
    platform_abi::ClickLimits (*click_limits)() = nullptr;
    bool (*video_playing)() = nullptr;
    void (*request_quit)() = nullptr;
    void (*toggle_fullscreen)() = nullptr;
};

class InputWindow {
public:
    explicit InputWindow(InputWindowLinks links) : m_links(links) {}
    ~InputWindow() { stop(); }
    InputWindow(const InputWindow&) = delete;
    InputWindow& operator=(const InputWindow&) = delete;

    // Starts the input thread over `video_window` and waits until its window
    // exists. False when the window could not be made (logged); the thread
    // has then ended and the program runs without input.
    bool start(HWND video_window);
    // Ends the thread, which destroys its window.
    void stop();
    // The input window while the thread runs, else nullptr.
    HWND window() const;

    // Stores the type and has the window show it at once.
    void set_cursor(platform_abi::CursorType type);

    // Gives the input window the keyboard focus; from the video window's
    // thread, whose input this window's thread shares.
    void take_focus() const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void run(HWND video_window, HANDLE created);
    LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void show_cursor();
    void track_pointer(HWND window, const InputAction& move);

    const InputWindowLinks m_links;  // immutable
    WorkerThread m_thread;           // "crv-input"; start and stop only

    // The input thread's own: double and triple clicks are counted here, and
    // the system is asked to report the pointer leaving once per entry.
    platform_abi::ClickCounter m_clicks{platform_abi::ClickLimits{}};
    bool m_leave_tracked = false;

    mutable std::mutex m_mutex;  // guards the records below
    HWND m_window = nullptr;
    DWORD m_thread_id = 0;
    platform_abi::CursorType m_cursor = 0;
};

// The system's double-click time and rectangle.
platform_abi::ClickLimits system_click_limits();

}  // namespace crv::windows
