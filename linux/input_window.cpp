#include "linux/input_window.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>

#include "linux/cursor_shapes.h"
#include "linux/input_events.h"
#include "linux/move_resize.h"
#include "linux/x11_connection.h"
#include "linux/x11_errors.h"
#include "logging/logging.h"
#include "platform_abi/window_events.h"

namespace crv::linux_platform {

namespace {

constexpr long kInputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask;
// Visibility tells when another window covers the player's window whole:
// nothing of the browsers can be seen then, so they stop painting.
constexpr long kVideoEvents = StructureNotifyMask | FocusChangeMask | VisibilityChangeMask;

// A cursor shape of the X cursor font, or an empty one to hide the pointer.
Cursor make_cursor(Display* display, Window window, platform_abi::CursorType type) {
    if (const std::optional<unsigned int> glyph = cursor_glyph(type)) {
        return XCreateFontCursor(display, *glyph);
    }
    const char empty = 0;
    const Pixmap pixmap = XCreateBitmapFromData(display, window, &empty, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return cursor;
}

// The keyboard layout's text for key presses, when an input method exists.
struct TextInput {
    XIM method = nullptr;
    XIC context = nullptr;

    TextInput(Display* display, Window window) {
        method = XOpenIM(display, nullptr, nullptr, nullptr);
        if (method != nullptr) {
            context = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                                XNFocusWindow, window, nullptr);
        }
        if (context != nullptr) {
            XSetICFocus(context);
        }
    }
    ~TextInput() {
        if (context != nullptr) {
            XDestroyIC(context);
        }
        if (method != nullptr) {
            XCloseIM(method);
        }
    }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
};

// The input thread's X objects from the input window's creation to its
// destruction, and what the thread knows of the player's window meanwhile.
class InputSession {
public:
    // Lays the input window over `video` (whose attributes were just read)
    // and gives it the keyboard focus when `video` is shown.
    InputSession(Display* display, Window video, const XWindowAttributes& video_attributes)
        : m_display(display),
          m_video(video),
          m_input(create_input_window(display, video, video_attributes)),
          m_video_mapped(video_attributes.map_state != IsUnmapped),
          m_video_shown(m_video_mapped),
          m_text_input(display, m_input),
          m_events(display, m_input, m_text_input.context) {
        XSync(display, False);
    }

    // Frees the cursor and destroys the input window, unless the player's
    // window took it along.
    ~InputSession() {
        if (m_cursor != None) {
            XFreeCursor(m_display, m_cursor);
        }
        if (!m_video_gone) {
            XDestroyWindow(m_display, m_input);
            XSync(m_display, False);
        }
    }
    InputSession(const InputSession&) = delete;
    InputSession& operator=(const InputSession&) = delete;

    Window input() const { return m_input; }

    // Handles every event that has arrived, unless the connection is lost.
    void read_events() {
        while (!m_server_gone && XPending(m_display) > 0) {
            XEvent event{};
            XNextEvent(m_display, &event);
            if (XFilterEvent(&event, None)) {
                continue;
            }
            if (event.xany.window == m_input) {
                on_input_event(event);
            } else if (event.xany.window == m_video) {
                on_video_event(event);
            }
        }
    }

    // Carries out the requests posted since the last round: show `cursor`
    // when it is set, and hand the pointer over for `move_resize`.
    void carry_out(std::optional<platform_abi::CursorType> cursor, std::optional<long> move_resize) {
        // A lost connection took the windows with it.
        m_video_gone = m_video_gone || m_server_gone;
        if (m_video_gone) {
            return;
        }
        if (cursor) {
            show_cursor(*cursor);
        }
        if (move_resize) {
            start_move_resize(*move_resize);
        }
    }

    // Sends what was asked and sleeps until X or `wake_fd` has news; returns
    // at once when events are already waiting.
    void wait_for_news(int wake_fd) {
        if (!m_server_gone) {
            XFlush(m_display);
            if (XPending(m_display) > 0) {
                return;
            }
        }
        pollfd waits[2] = {{wake_fd, POLLIN, 0}, {ConnectionNumber(m_display), POLLIN, 0}};
        // Once the connection is lost, only the stop request is left to wait for.
        poll(waits, m_server_gone ? 1 : 2, -1);
        m_server_gone = m_server_gone || (waits[1].revents & (POLLHUP | POLLERR)) != 0 || x_connection_lost();
        if ((waits[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wake_fd, &count, sizeof count);
        }
    }

private:
    static Window create_input_window(Display* display, Window video, const XWindowAttributes& video_attributes) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = kInputEvents;
        const Window input =
            XCreateWindow(display, video, 0, 0, static_cast<unsigned int>(std::max(1, video_attributes.width)),
                          static_cast<unsigned int>(std::max(1, video_attributes.height)), 0, 0, InputOnly,
                          CopyFromParent, CWEventMask, &attributes);
        XSelectInput(display, video, kVideoEvents);
        XMapWindow(display, input);
        // Held keys repeat as presses only, without a release before each.
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        if (video_attributes.map_state == IsViewable) {
            XSetInputFocus(display, input, RevertToParent, CurrentTime);
        }
        return input;
    }

    // Keyboard, pointer and focus events of the input window go to the page.
    void on_input_event(XEvent& event) {
        switch (event.type) {
            case KeyPress:
                m_events.key_press(event.xkey);
                break;
            case KeyRelease:
                m_events.key_release(event.xkey);
                break;
            case ButtonPress:
                m_events.button_press(event.xbutton);
                break;
            case ButtonRelease:
                m_events.button_release(event.xbutton);
                break;
            case MotionNotify:
                // Only the latest position matters.
                while (XCheckTypedWindowEvent(m_display, m_input, MotionNotify, &event)) {
                }
                m_events.motion(event.xmotion);
                break;
            case EnterNotify:
            case LeaveNotify:
                m_events.crossing(event.xcrossing);
                break;
            case FocusIn:
            case FocusOut:
                m_events.focus(event.xfocus);
                break;
            default:
                break;
        }
    }

    // The player's window: the input window follows its size and focus, and
    // its visibility is reported when it changes.
    void on_video_event(const XEvent& event) {
        switch (event.type) {
            case ConfigureNotify:
                if (event.xconfigure.width > 0 && event.xconfigure.height > 0) {
                    XResizeWindow(m_display, m_input, static_cast<unsigned int>(event.xconfigure.width),
                                  static_cast<unsigned int>(event.xconfigure.height));
                }
                break;
            case FocusIn:
                // The window manager focuses the player's window; the
                // keyboard belongs to the input window inside it.
                if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
                    XSetInputFocus(m_display, m_input, RevertToParent, CurrentTime);
                }
                break;
            case UnmapNotify:
            case MapNotify:
                m_video_mapped = event.type == MapNotify;
                break;
            case VisibilityNotify:
                m_video_covered = event.xvisibility.state == VisibilityFullyObscured;
                break;
            case DestroyNotify:
                m_video_gone = true;  // the input window went with it
                break;
            default:
                break;
        }
        if (const bool shown = m_video_mapped && !m_video_covered; shown != m_video_shown) {
            m_video_shown = shown;
            platform_abi::report_window_visibility(shown);
        }
    }

    void show_cursor(platform_abi::CursorType type) {
        const Cursor next = make_cursor(m_display, m_input, type);
        XDefineCursor(m_display, m_input, next);
        if (m_cursor != None) {
            XFreeCursor(m_display, m_cursor);
        }
        m_cursor = next;
    }

    // The window manager takes over from where the pointer is now.
    void start_move_resize(long direction) {
        Window root = 0;
        Window child = 0;
        int x_root = 0;
        int y_root = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x_root, &y_root, &x, &y, &mask);
        request_move_resize(m_display, m_video, x_root, y_root, direction, Button1);
    }

    Display* m_display;
    Window m_video;
    Window m_input;
    bool m_video_mapped;
    bool m_video_covered = false;
    bool m_video_shown;
    bool m_video_gone = false;
    bool m_server_gone = false;
    Cursor m_cursor = None;
    TextInput m_text_input;
    InputEvents m_events;
};

}  // namespace

InputWindow::~InputWindow() { stop(); }

bool InputWindow::start(Window video_window) {
    const std::lock_guard thread_lock(m_thread_mutex);
    if (m_thread.joinable()) {
        post({.stop = true});
        m_thread.join();
    }
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        CRV_ERROR("platform", "input window: eventfd failed");
        return false;
    }
    {
        const std::lock_guard lock(m_mutex);
        if (m_wake_fd >= 0) {
            close(m_wake_fd);
        }
        m_wake_fd = wake_fd;
        m_requests = {};
    }
    auto created = std::make_shared<std::promise<bool>>();
    std::future<bool> result = created->get_future();
    m_thread = WorkerThread("crv-input", [this, video_window, wake_fd, created] {
        run(video_window, wake_fd, *created);
    });
    return result.get();
}

void InputWindow::stop() {
    const std::lock_guard thread_lock(m_thread_mutex);
    if (!m_thread.joinable()) {
        return;
    }
    post({.stop = true});
    if (const std::optional<std::string> error = m_thread.join()) {
        std::fputs(fmt::format("[platform] input thread panicked: {}\n", *error).c_str(), stderr);
    }
    const std::lock_guard lock(m_mutex);
    if (m_wake_fd >= 0) {
        close(m_wake_fd);
        m_wake_fd = -1;
    }
}

Window InputWindow::window() const {
    const std::lock_guard lock(m_mutex);
    return m_window;
}

void InputWindow::set_cursor(platform_abi::CursorType cursor) {
    {
        const std::lock_guard lock(m_mutex);
        m_cursor = cursor;
    }
    post({.cursor_changed = true});
}

void InputWindow::start_move_resize(long direction) { post({.move_resize = direction}); }

void InputWindow::post(const Requests& change) {
    int wake_fd = -1;
    {
        const std::lock_guard lock(m_mutex);
        m_requests.stop = m_requests.stop || change.stop;
        m_requests.cursor_changed = m_requests.cursor_changed || change.cursor_changed;
        if (change.move_resize) {
            m_requests.move_resize = change.move_resize;
        }
        wake_fd = m_wake_fd;
    }
    if (wake_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_fd, &one, sizeof one);
    }
}

InputWindow::Requests InputWindow::take_requests() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_requests, Requests{});
}

platform_abi::CursorType InputWindow::cursor_asked_for() const {
    const std::lock_guard lock(m_mutex);
    return m_cursor;
}

void InputWindow::run(Window video, int wake_fd, std::promise<bool>& created) {
    const DisplayConnection connection = open_display();
    XWindowAttributes video_attributes{};
    if (!connection || XGetWindowAttributes(connection.get(), video, &video_attributes) == 0) {
        CRV_ERROR("platform", "could not create the input window: the player's window is not reachable");
        created.set_value(false);
        return;
    }
    InputSession session(connection.get(), video, video_attributes);
    {
        const std::lock_guard lock(m_mutex);
        m_window = session.input();
        m_requests.cursor_changed = true;  // show the cursor asked for before the window existed
    }
    created.set_value(true);

    while (true) {
        // libmpv may have put back Xlib's handler, which ends the process on
        // an error, since the last round.
        reinstall_x_error_handlers();
        session.read_events();
        const Requests requests = take_requests();
        if (requests.stop) {
            break;
        }
        session.carry_out(requests.cursor_changed ? std::optional(cursor_asked_for()) : std::nullopt,
                          requests.move_resize);
        session.wait_for_news(wake_fd);
    }
    const std::lock_guard lock(m_mutex);
    m_window = 0;
}

InputWindow& input_window() {
    static InputWindow window;
    return window;
}

}  // namespace crv::linux_platform
