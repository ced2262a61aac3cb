// The input window: an input-only X window laid over the player's window,
// owned by the input thread "crv-input", which turns its events into
// browser-bridge calls. It keeps the size of the player's window, takes the
// keyboard focus whenever that window gets it, shows the cursor the browser
// asks for, and reports minimise and restore of the player's window.
//
// Threading: `start` and `stop` come from the run (main or CEF UI thread);
// `set_cursor` and `start_move_resize` from any thread. They post requests
// that the input thread carries out, since only it uses its X connection.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <future>
#include <mutex>
#include <optional>

#include "base/worker_thread.h"
#include "platform_abi/platform.h"

namespace crv::linux_platform {

class InputWindow {
public:
    InputWindow() = default;
    ~InputWindow();
    InputWindow(const InputWindow&) = delete;
    InputWindow& operator=(const InputWindow&) = delete;

    // Starts the input thread over `video_window` (stopping a running one
    // first) and waits until its window exists or failed to. False when the
    // thread could not create its window; the program then has no input.
    bool start(Window video_window);
    // Ends the thread and destroys its window.
    void stop();
    // The input window's id while the thread runs (for tests), else 0.
    Window window() const;

    void set_cursor(platform_abi::CursorType cursor);
    // Hands the pointer to the window manager for an interactive move
    // (direction 8) or resize of the player's window.
    void start_move_resize(long direction);

private:
    struct Requests {
        bool stop = false;
        bool cursor_changed = false;
        std::optional<long> move_resize;
    };

    void run(Window video_window, int wake_fd, std::promise<bool>& created);
    Requests take_requests();
    platform_abi::CursorType cursor_asked_for() const;
    void post(const Requests& change);

    mutable std::mutex m_mutex;  // guards the records below
    Requests m_requests;
    platform_abi::CursorType m_cursor = 0;
    Window m_window = 0;
    int m_wake_fd = -1;

    std::mutex m_thread_mutex;  // guards m_thread (start and stop)
    WorkerThread m_thread;
};

// The process's input window, used by the platform table.
InputWindow& input_window();

}  // namespace crv::linux_platform
