/*
 * Runs a real window on a thread of its own. Windows delivers a window's messages to the thread
 * that created it, so creation, message loop and destruction all happen there. The constructor
 * waits until the handle and thread id are published under the mutex.
 */
#include "tests/windows/support/video_window.h"

#include <chrono>

namespace crv::testing {

namespace {

LRESULT CALLBACK video_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) {
        // The default handling would destroy the window; swallowing the message keeps it until the
        // destructor.
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

VideoWindow::VideoWindow(DWORD style) {
    m_thread = std::thread([this, style] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = video_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"CrvTestVideo";
        RegisterClassExW(&window_class);
        const HWND window = CreateWindowExW(0, L"CrvTestVideo", L"video", style, 50, 60, 800, 500, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_window = window;
            m_thread_id = GetCurrentThreadId();
            m_ready = true;
        }
        m_changed.notify_all();
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DestroyWindow(window);
    });
    std::unique_lock lock(m_mutex);
    // The predicate also covers a thread that was ready before the wait began.
    m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_ready; });
}

VideoWindow::~VideoWindow() {
    // WM_QUIT makes GetMessageW return 0, which ends the loop and lets the join finish.
    PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
    m_thread.join();
}

}  // namespace crv::testing
