// A WH_CALLWNDPROCRET hook on the thread that owns the video window: it sees
// each message after the window has handled it. The window belongs to the
// player, so this is the only way to learn of its size changes, minimising
// and closing as they happen.
//
// Threading: install and remove from any thread; the handler runs on the
// video window's thread, for that window's messages only. One hook per
// process: installing replaces the previous one.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace crv::windows {

class WindowHook {
public:
    using Handler = std::function<void(UINT message, WPARAM wparam, LPARAM lparam)>;

    WindowHook() = default;
    ~WindowHook() { remove(); }
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

    // Nothing when the hook is in place, else the system's error text.
    std::optional<std::string> install(HWND window, Handler handler);
    void remove();
    bool installed() const { return m_hook != nullptr; }

private:
    HHOOK m_hook = nullptr;  // the caller's thread of install and remove only
};

}  // namespace crv::windows
