// A stand-in for the player's video window: a top-level window on a thread of
// its own with its own message loop, as the player keeps it. Never shown:
// without a window manager on the test display, hiding a shown window costs
// seconds of waiting. Like the player's window it stays on WM_CLOSE (the
// player asks its core to quit instead).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace crv::testing {

class VideoWindow {
public:
    explicit VideoWindow(DWORD style = WS_OVERLAPPEDWINDOW);
    ~VideoWindow();
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;

    HWND handle() const { return m_window; }

private:
    std::mutex m_mutex;  // guards the readiness record
    std::condition_variable m_changed;
    bool m_ready = false;
    HWND m_window = nullptr;
    DWORD m_thread_id = 0;
    std::thread m_thread;
};

}  // namespace crv::testing
