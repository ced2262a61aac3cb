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

void InputWindow::run(Window video, int wake_fd, std::promise<bool>& created) {
    const DisplayConnection connection = open_display();
    XWindowAttributes video_attributes{};
    if (!connection || XGetWindowAttributes(connection.get(), video, &video_attributes) == 0) {
        CRV_ERROR("platform", "could not create the input window: the player's window is not reachable");
        created.set_value(false);
        return;
    }
    Display* display = connection.get();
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
    bool video_mapped = video_attributes.map_state != IsUnmapped;
    bool video_covered = false;
    bool video_shown = video_mapped;
    if (video_attributes.map_state == IsViewable) {
        XSetInputFocus(display, input, RevertToParent, CurrentTime);
    }
    const TextInput text_input(display, input);
    InputEvents events(display, input, text_input.context);
    Cursor cursor = None;
    XSync(display, False);
    {
        const std::lock_guard lock(m_mutex);
        m_window = input;
        m_requests.cursor_changed = true;  // show the cursor asked for before the window existed
    }
    created.set_value(true);

    bool video_gone = false;
    bool server_gone = false;  // the connection is lost: only the stop request is left to wait for
    while (true) {
        // libmpv may have put back Xlib's handler, which ends the process on
        // an error, since the last round.
        reinstall_x_error_handlers();
        while (!server_gone && XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (XFilterEvent(&event, None)) {
                continue;
            }
            if (event.xany.window == input) {
                switch (event.type) {
                    case KeyPress:
                        events.key_press(event.xkey);
                        break;
                    case KeyRelease:
                        events.key_release(event.xkey);
                        break;
                    case ButtonPress:
                        events.button_press(event.xbutton);
                        break;
                    case ButtonRelease:
                        events.button_release(event.xbutton);
                        break;
                    case MotionNotify:
                        // Only the latest position matters.
                        while (XCheckTypedWindowEvent(display, input, MotionNotify, &event)) {
                        }
                        events.motion(event.xmotion);
                        break;
                    case EnterNotify:
                    case LeaveNotify:
                        events.crossing(event.xcrossing);
                        break;
                    case FocusIn:
                    case FocusOut:
                        events.focus(event.xfocus);
                        break;
                    default:
                        break;
                }
                continue;
            }
            if (event.xany.window != video) {
                continue;
            }
            switch (event.type) {
                case ConfigureNotify:
                    if (event.xconfigure.width > 0 && event.xconfigure.height > 0) {
                        XResizeWindow(display, input, static_cast<unsigned int>(event.xconfigure.width),
                                      static_cast<unsigned int>(event.xconfigure.height));
                    }
                    break;
                case FocusIn:
                    // The window manager focuses the player's window; the
                    // keyboard belongs to the input window inside it.
                    if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
                        XSetInputFocus(display, input, RevertToParent, CurrentTime);
                    }
                    break;
                case UnmapNotify:
                case MapNotify:
                    video_mapped = event.type == MapNotify;
                    break;
                case VisibilityNotify:
                    video_covered = event.xvisibility.state == VisibilityFullyObscured;
                    break;
                case DestroyNotify:
                    video_gone = true;  // the input window went with it
                    break;
                default:
                    break;
            }
            if (const bool shown = video_mapped && !video_covered; shown != video_shown) {
                video_shown = shown;
                platform_abi::report_window_visibility(shown);
            }
        }

        const Requests requests = take_requests();
        if (requests.stop) {
            break;
        }
        video_gone = video_gone || server_gone;
        if (requests.cursor_changed && !video_gone) {
            platform_abi::CursorType type = 0;
            {
                const std::lock_guard lock(m_mutex);
                type = m_cursor;
            }
            const Cursor next = make_cursor(display, input, type);
            XDefineCursor(display, input, next);
            if (cursor != None) {
                XFreeCursor(display, cursor);
            }
            cursor = next;
        }
        if (requests.move_resize && !video_gone) {
            Window root = 0;
            Window child = 0;
            int x_root = 0;
            int y_root = 0;
            int x = 0;
            int y = 0;
            unsigned int mask = 0;
            XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x_root, &y_root, &x, &y, &mask);
            request_move_resize(display, video, x_root, y_root, *requests.move_resize, Button1);
        }
        if (!server_gone) {
            XFlush(display);
            if (XPending(display) > 0) {
                continue;
            }
        }
        pollfd waits[2] = {{wake_fd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        poll(waits, server_gone ? 1 : 2, -1);
        server_gone = server_gone || (waits[1].revents & (POLLHUP | POLLERR)) != 0 || x_connection_lost();
        if ((waits[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wake_fd, &count, sizeof count);
        }
    }

    {
        const std::lock_guard lock(m_mutex);
        m_window = 0;
    }
    if (cursor != None) {
        XFreeCursor(display, cursor);
    }
    if (!video_gone) {
        XDestroyWindow(display, input);
        XSync(display, False);
    }
}

InputWindow& input_window() {
    static InputWindow window;
    return window;
}

}  // namespace crv::linux_platform
