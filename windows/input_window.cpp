/*
 * Runs a child window on a thread of its own and passes its keyboard and mouse input on to the
 * browser bridge. start launches the thread and blocks until run has made the window or failed;
 * run then pumps messages until stop posts WM_QUIT. Each message goes through procedure, which
 * finds the object in the window's user data, to handle, which has translate_input classify it and
 * then acts here or calls the bridge. The window handle, thread id and cursor type are shared
 * between threads under m_mutex, while click counting and leave tracking belong to the input
 * thread.
 */
#include "windows/input_window.h"

#include <windowsx.h>

#include <algorithm>

#include "base/wide_text.h"
#include "logging/logging.h"
#include "windows/cursor_shapes.h"

namespace crv::windows {

namespace {

constexpr wchar_t kClassName[] = L"CorvantaCefInput";

HINSTANCE this_module() { return GetModuleHandleW(nullptr); }

}  // namespace

platform_abi::ClickLimits system_click_limits() {
    // The metrics give the whole rectangle centred on the first press.
    return {GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK) / 2, GetSystemMetrics(SM_CYDOUBLECLK) / 2};
}

bool InputWindow::start(HWND video_window) {
    stop();
    // The event stays set once signalled, so the thread may finish its setup before the wait below
    // begins.
    const HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (created == nullptr) {
        return false;
    }
    m_thread = WorkerThread("crv-input", [this, video_window, created] { run(video_window, created); });
    // The thread signals once its window exists or has failed; its state says which.
    WaitForSingleObject(created, INFINITE);
    // run signals on both of its paths and does not use the handle afterwards, so it can be closed
    // here.
    CloseHandle(created);
    if (window() == nullptr) {
        m_thread.join();
        return false;
    }
    return true;
}

// The join must happen without m_mutex, because run takes that lock at its end to clear its
// records. An id of zero means there is no loop to end, and a finished thread is still joined.
void InputWindow::stop() {
    DWORD thread_id = 0;
    {
        std::lock_guard lock(m_mutex);
        thread_id = m_thread_id;
    }
    if (thread_id != 0) {
        PostThreadMessageW(thread_id, WM_QUIT, 0, 0);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

HWND InputWindow::window() const {
    std::lock_guard lock(m_mutex);
    return m_window;
}

void InputWindow::set_cursor(platform_abi::CursorType type) {
    HWND window = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_cursor = type;
        window = m_window;
    }
    if (window != nullptr) {
        // A cursor is set from the thread that owns the window, so the change is posted to the
        // input thread instead of being made here.
        PostMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT);
    }
}

void InputWindow::take_focus() const {
    if (const HWND input = window()) {
        SetFocus(input);
    }
}

void InputWindow::run(HWND video_window, HANDLE created) {
    {
        std::lock_guard lock(m_mutex);
        m_thread_id = GetCurrentThreadId();
    }
    // CreateWindowExW already sends messages that reach handle, so this state has to be ready
    // before the window is made.
    m_clicks = platform_abi::ClickCounter(m_links.click_limits());
    m_leave_tracked = false;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &InputWindow::procedure;
    window_class.hInstance = this_module();
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);

    RECT client{};
    GetClientRect(video_window, &client);
    const HWND window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right - client.left,
                                        client.bottom - client.top, video_window, nullptr, this_module(), this);
    if (window == nullptr) {
        CRV_ERROR("crv_windows::input", "CreateWindowExW(CorvantaCefInput) failed: {}",
                  system_error_text(GetLastError()));
        UnregisterClassW(kClassName, this_module());
        std::lock_guard lock(m_mutex);
        m_thread_id = 0;
        SetEvent(created);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // The handle must be stored before the event is set: start reads it on waking and takes
        // null for failure.
        m_window = window;
    }
    SetEvent(created);

    // Sharing the video window's input state gives this window the keyboard
    // focus and the key state the player's window sees.
    AttachThreadInput(GetCurrentThreadId(), GetWindowThreadProcessId(video_window, nullptr), TRUE);
    SetFocus(window);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    // The window may be gone already, since Windows destroys a child together with its parent. No
    // lock is held here, because DestroyWindow sends messages that run through handle.
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    UnregisterClassW(kClassName, this_module());
    std::lock_guard lock(m_mutex);
    m_window = nullptr;
    m_thread_id = 0;
}

LRESULT CALLBACK InputWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages that come before WM_NCCREATE has stored the pointer find null and get the default
    // handling.
    auto* self = reinterpret_cast<InputWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle(window, message, wparam, lparam);
}

void InputWindow::show_cursor() {
    platform_abi::CursorType type = 0;
    {
        std::lock_guard lock(m_mutex);
        type = m_cursor;
    }
    const LPCWSTR cursor = system_cursor_for(type);
    SetCursor(cursor == nullptr ? nullptr : LoadCursorW(nullptr, cursor));
}

// Without asking, the system never says that the pointer left, and pages keep
// hover effects and the player's controls shown. The request holds until the
// pointer leaves, so each entry asks again.
void InputWindow::track_pointer(HWND window, const InputAction& move) {
    if (move.leave) {
        m_leave_tracked = false;
    } else if (!m_leave_tracked) {
        TRACKMOUSEEVENT request{sizeof request, TME_LEAVE, window, 0};
        // A failed request leaves the flag false, so the next move asks again.
        m_leave_tracked = TrackMouseEvent(&request) != FALSE;
    }
}

// Works in two passes: the first switch settles what needs no bridge, so quit, fullscreen and
// cursor work even while the bridge is null. Move takes part in both, first for leave tracking and
// then for the bridge call.
LRESULT InputWindow::handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    using Kind = InputAction::Kind;
    const InputContext context{m_links.key_state, m_links.video_playing()};
    InputAction action = translate_input(message, wparam, lparam, context);
    if (action.take_focus) {
        SetFocus(window);
    }
    switch (action.kind) {
        case Kind::Default:
            return DefWindowProcW(window, message, wparam, lparam);
        case Kind::Quit:
            m_links.request_quit();
            return action.result;
        case Kind::ToggleFullscreen: {
            // The message loop has already turned the letter key into a
            // character waiting in the queue; the page must not get that either.
            if (wparam == 'F') {
                const UINT character_message = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
                MSG character{};
                // The filter admits just this one message type for this window, and the call
                // returns at once when none is waiting.
                PeekMessageW(&character, window, character_message, character_message, PM_REMOVE);
            }
            m_links.toggle_fullscreen();
            return action.result;
        }
        case Kind::Cursor:
            show_cursor();
            return action.result;
        case Kind::Move:
            track_pointer(window, action);
            break;
        default:
            break;
    }
    const platform_abi::BrowserBridge* bridge = m_links.bridge();
    if (bridge == nullptr) {
        return action.result;
    }
    switch (action.kind) {
        case Kind::Key:
            bridge->key_event(action.key);
            break;
        // Presses are timed by GetMessageTime, the moment the message was posted, so a slow queue
        // does not stretch the gap between two clicks. A release reuses the stored count: 2 stays
        // 2, and 0 becomes 1.
        case Kind::Click: {
            // A release without its press here (pressed outside) is a single click.
            const std::int32_t count =
                action.mouse_up ? std::max(m_clicks.count(), 1)
                                : m_clicks.press(static_cast<unsigned int>(action.button), action.x, action.y,
                                                 static_cast<DWORD>(GetMessageTime()));
            bridge->mouse_click(action.x, action.y, action.modifiers, action.button, action.mouse_up, count);
            break;
        }
        case Kind::Move:
            bridge->mouse_move(action.x, action.y, action.modifiers, action.leave);
            break;
        case Kind::Wheel: {
            POINT point{action.x, action.y};
            // Wheel messages carry screen coordinates, unlike the other mouse messages, and the
            // bridge gets client ones.
            ScreenToClient(window, &point);
            bridge->mouse_wheel(point.x, point.y, action.modifiers, action.delta_x, action.delta_y);
            break;
        }
        case Kind::Focus:
            bridge->focus_changed(action.flag);
            break;
        case Kind::Navigate:
            bridge->navigate(action.flag);
            break;
        default:
            break;
    }
    return action.result;
}

}  // namespace crv::windows
