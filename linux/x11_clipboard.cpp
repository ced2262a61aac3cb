/*
 * Reads text from the X clipboard and offers text to other programs. Reading runs on the caller's
 * connection: it asks the selection's owner to write a property on a temporary window and collects
 * it, in pieces if need be. Offering needs a program that answers requests for as long as it owns
 * the selection, so ClipboardOwner starts a thread with its own connection on the first offer.
 * offer and serve share the text and flags under m_mutex; an eventfd wakes the thread and m_taken
 * tells offer that the text was picked up.
 */
#include "linux/x11_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "linux/x11_connection.h"

namespace crv::linux_platform {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event of `type` on `window` until `deadline`.
bool wait_for_event(Display* display, Window window, int type, Clock::time_point deadline, XEvent& event) {
    while (true) {
        // The queue is checked before the clock, so an event that has already arrived counts even
        // when the deadline has passed. Events of other types stay queued.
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

// Takes (reads and deletes) the property, up to `max_bytes`; the type tells
// INCR transfers apart. False when it could not be read or is larger.
bool take_property(Display* display, Window window, Atom property, std::size_t max_bytes, std::string& data,
                   Atom& type) {
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* bytes = nullptr;
    // The length is counted in 32-bit units; one more than allowed tells a
    // larger property apart.
    const auto units = static_cast<long>(max_bytes / 4 + 1);
    // With max_bytes 10 this asks for 3 units, 12 bytes: a property of 11 bytes arrives whole and
    // fails on count, one of 13 leaves remaining at 1. The server deletes the property only when
    // nothing remains.
    if (XGetWindowProperty(display, window, property, 0, units, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &bytes) != Success) {
        return false;
    }
    const std::unique_ptr<unsigned char, int (*)(void*)> owned(bytes, XFree);
    if (remaining > 0 || (format == 8 && count > max_bytes)) {
        return false;
    }
    // Other formats leave `data` untouched and still succeed; the caller decides by `type`.
    if (bytes != nullptr && format == 8) {
        data.assign(reinterpret_cast<const char*>(bytes), count);
    }
    return true;
}

std::string read_selection(Display* display, Window window, std::chrono::milliseconds limit,
                           std::size_t max_bytes) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    if (XGetSelectionOwner(display, clipboard) == None) {
        return {};
    }
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom property = XInternAtom(display, "CRV_CLIPBOARD", False);
    // Selected before the request, so that no property change of a transfer in pieces is missed.
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);

    // One deadline covers the whole transfer, however many pieces it has.
    const Clock::time_point deadline = Clock::now() + limit;
    std::string text;
    XEvent event{};
    Atom type = None;
    if (!wait_for_event(display, window, SelectionNotify, deadline, event) ||
        event.xselection.property == None || !take_property(display, window, property, max_bytes, text, type)) {
        return {};
    }
    if (type == incr) {
        // A large text comes in pieces: each new value of the property is the
        // next piece, an empty one ends the transfer.
        // Events queued before our own deletion of the INCR property are
        // about that property, not about the first piece.
        text.clear();
        // A typical order is: new value (the INCR marker, skipped), delete (our own read of it),
        // new value (first piece). Each later read deletes its piece, which asks the owner for the
        // next one.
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
            // Each piece may use only what is left of the limit, so the subtraction cannot go
            // below zero.
            if (!take_property(display, window, property, max_bytes - text.size(), piece, type)) {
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

// The most bytes one property change may carry on this connection.
std::size_t largest_property(Display* display) {
    // Both calls count in units of 4 bytes, and the extended one gives 0 where the server lacks
    // big requests. A maximum of 65535 units gives (65535 - 64) * 4 = 261884 bytes.
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) {
        units = XMaxRequestSize(display);
    }
    constexpr long kRequestHeader = 64;
    return units > kRequestHeader ? static_cast<std::size_t>(units - kRequestHeader) * 4 : 0;
}

}  // namespace

std::string read_clipboard_bytes(Display* display, std::chrono::milliseconds limit, std::size_t max_bytes) {
    // Each call has its own window, so a reply that comes after the limit is not taken for the
    // answer to a later call. read_selection returns early in many places; the window is destroyed
    // here for all of them.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string text = read_selection(display, window, limit, max_bytes);
    XDestroyWindow(display, window);
    XFlush(display);
    return text;
}

ClipboardOwner::~ClipboardOwner() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // wake locks m_mutex itself, so the lock above must be released first. The descriptor is
    // closed after the join because the thread polls it.
    wake();
    m_thread.join();
    if (m_wake_fd >= 0) {
        close(m_wake_fd);
    }
}

bool ClipboardOwner::offer(std::string text) {
    if (text.size() > kClipboardTextLimit) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable()) {
        DisplayConnection connection = open_display();
        const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (!connection || wake_fd < 0) {
            if (wake_fd >= 0) {
                close(wake_fd);
            }
            return false;
        }
        m_wake_fd = wake_fd;
        // The shared pointer lives in the thread's function and closes the connection when that is
        // destroyed.
        m_thread = WorkerThread("crv-clipboard", [this, display = std::shared_ptr<Display>(
                                                            connection.release(), DisplayCloser())] {
            serve(display.get(), m_wake_fd);
        });
    }
    if (m_display_gone) {
        return false;
    }
    m_text = std::move(text);
    m_new_text = true;
    // Written here and not through wake(), which would lock the mutex already held. The eventfd
    // keeps its count, so a wake that comes before the thread polls is not lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake_fd, &one, sizeof one);
    // Waiting releases the mutex, which serve needs to take the text. After a timeout the text
    // stays pending and the result is still true.
    m_taken.wait_for(lock, kClipboardWait, [this] { return !m_new_text || m_stop; });
    return true;
}

void ClipboardOwner::wake() {
    const std::lock_guard lock(m_mutex);
    if (m_wake_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake_fd, &one, sizeof one);
    }
}

void ClipboardOwner::serve(Display* display, int wake_fd) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom text_atom = XInternAtom(display, "TEXT", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const std::size_t largest = largest_property(display);
    std::string text;  // what we hold the selection with; empty when another program holds it
    while (true) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop) {
                break;
            }
            if (m_new_text) {
                // The thread answers requests from its own copy, without the mutex. XSync makes
                // the server handle the ownership change before offer is told.
                text = m_text;
                XSetSelectionOwner(display, clipboard, window, CurrentTime);
                XSync(display, False);
                m_new_text = false;
                m_taken.notify_all();
            }
        }
        // The queue is emptied before polling: events that Xlib has already read, for instance
        // during XSync, no longer make the socket readable.
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == SelectionClear) {
                text.clear();
                continue;
            }
            if (event.type != SelectionRequest) {
                continue;
            }
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // Clients of old name the target as the property.
            reply.property = request.property != None ? request.property : request.target;
            if (request.selection != clipboard || text.empty()) {
                reply.property = None;
            } else if (request.target == targets) {
                // Format 32 data is passed to Xlib as an array of longs, which is what Atom is,
                // and the length counts items: 3.
                const std::array<Atom, 3> offered{targets, utf8, text_atom};
                XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()),
                                static_cast<int>(offered.size()));
            } else if ((request.target == utf8 || request.target == text_atom) && text.size() <= largest) {
                XChangeProperty(display, request.requestor, reply.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
            } else {
                reply.property = None;  // other forms, and texts that would need pieces
            }
            // Sent for refusals too, with property None, so that the requestor need not wait for
            // its timeout. It follows the property write because it tells the requestor to read.
            XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        }
        XFlush(display);
        pollfd waits[2] = {{wake_fd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        poll(waits, 2, -1);
        if ((waits[1].revents & (POLLHUP | POLLERR)) != 0) {
            break;  // the display is gone: nothing is left to serve
        }
        if ((waits[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wake_fd, &count, sizeof count);
        }
    }
    XDestroyWindow(display, window);
    XFlush(display);
    // Releases an offer that is still waiting and makes later ones return false, since nobody
    // would serve their text.
    const std::lock_guard lock(m_mutex);
    m_display_gone = true;
    m_new_text = false;
    m_taken.notify_all();
}

}  // namespace crv::linux_platform
