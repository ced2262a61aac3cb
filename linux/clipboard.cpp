#include "linux/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <utility>

#include "linux/background_jobs.h"
#include "linux/x11_connection.h"
#include "mpv/utf8.h"

namespace crv::linux_platform {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event of `type` on `window` until `deadline`.
bool wait_for_event(Display* display, Window window, int type, Clock::time_point deadline, XEvent& event) {
    while (true) {
        if (XCheckTypedWindowEvent(display, window, type, &event)) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
        XPending(display);  // reads whatever arrived into the queue
    }
}

// Takes (reads and deletes) the property; the type tells INCR transfers apart.
bool take_property(Display* display, Window window, Atom property, std::string& data, Atom& type) {
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format,
                           &count, &remaining, &bytes) != Success) {
        return false;
    }
    if (bytes != nullptr) {
        if (format == 8) {
            data.assign(reinterpret_cast<const char*>(bytes), count);
        }
        XFree(bytes);
    }
    return true;
}

std::string read_selection(Display* display, std::chrono::milliseconds limit) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    if (XGetSelectionOwner(display, clipboard) == None) {
        return {};
    }
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "CRV_CLIPBOARD", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);

    const Clock::time_point deadline = Clock::now() + limit;
    std::string text;
    XEvent event{};
    Atom type = None;
    if (!wait_for_event(display, window, SelectionNotify, deadline, event) ||
        event.xselection.property == None || !take_property(display, window, property, text, type)) {
        return {};
    }
    if (type == incr) {
        // A large text comes in pieces: each new value of the property is the
        // next piece, an empty one ends the transfer.
        // Events queued before our own deletion of the INCR property are
        // about that property, not about the first piece.
        text.clear();
        bool deleted = false;
        while (true) {
            if (!wait_for_event(display, window, PropertyNotify, deadline, event)) {
                return {};
            }
            if (event.xproperty.atom != property) {
                continue;
            }
            if (event.xproperty.state == PropertyDelete) {
                deleted = true;
                continue;
            }
            if (!deleted) {
                continue;
            }
            std::string piece;
            if (!take_property(display, window, property, piece, type)) {
                return {};
            }
            if (piece.empty()) {
                break;
            }
            text += piece;
        }
    } else if (type != utf8) {
        return {};
    }
    return text;
}

}  // namespace

std::string read_clipboard_now(std::chrono::milliseconds limit) {
    const DisplayConnection display = open_display();
    if (!display) {
        return {};
    }
    std::string text = read_selection(display.get(), limit);
    return mpv::valid_utf8(text) ? text : std::string();
}

void read_clipboard_text(std::function<void(std::string text)> completion) {
    if (!completion) {
        return;
    }
    run_in_background("crv-clipboard", [completion = std::move(completion)] { completion(read_clipboard_now()); });
}

}  // namespace crv::linux_platform
