/*
 * Passes the messages one window has already handled on to a handler. Installing stores window and
 * handler in a process-wide watch, then hooks the window's thread; the hook procedure looks the
 * watch up for each message and calls the handler only when the window matches. Removing unhooks
 * first and clears the watch after.
 */
#include "windows/window_hook.h"

#include <memory>
#include <mutex>

#include "base/wide_text.h"

namespace crv::windows {

namespace {

struct Watch {
    HWND window = nullptr;
    WindowHook::Handler handler;
};

// The hook procedure has no context of its own; the installed watch lives here.
std::mutex g_watch_mutex;  // guards g_watch
std::shared_ptr<const Watch> g_watch;

std::shared_ptr<const Watch> current_watch() {
    std::lock_guard lock(g_watch_mutex);
    return g_watch;
}

void set_watch(std::shared_ptr<const Watch> watch) {
    std::lock_guard lock(g_watch_mutex);
    g_watch = std::move(watch);
}

LRESULT CALLBACK after_window_procedure(int code, WPARAM wparam, LPARAM lparam) {
    if (code >= 0) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        // This copy keeps the handler alive during the call even if another thread replaces the
        // watch, and the mutex is not held meanwhile.
        const std::shared_ptr<const Watch> watch = current_watch();
        if (watch && message->hwnd == watch->window) {
            watch->handler(message->message, message->wParam, message->lParam);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

std::optional<std::string> WindowHook::install(HWND window, Handler handler) {
    remove();
    // Stored before the hook exists, so the first hooked message already finds its handler.
    set_watch(std::make_shared<const Watch>(Watch{window, std::move(handler)}));
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    m_hook = thread == 0 ? nullptr : SetWindowsHookExW(WH_CALLWNDPROCRET, after_window_procedure, nullptr, thread);
    if (m_hook == nullptr) {
        // Read before set_watch, whose calls could change the thread's last error.
        const DWORD error = thread == 0 ? ERROR_INVALID_WINDOW_HANDLE : GetLastError();
        set_watch(nullptr);
        return system_error_text(error);
    }
    return std::nullopt;
}

void WindowHook::remove() {
    if (m_hook != nullptr) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
        set_watch(nullptr);
    }
}

}  // namespace crv::windows
