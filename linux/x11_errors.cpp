#include "linux/x11_errors.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>

namespace crv::linux_platform {

namespace {

struct Handlers {
    std::mutex mutex;  // guards the records below
    // A connection is ours until after it is closed (closing a lost one
    // calls the handler again), by when another may have been opened at the
    // same address: each opening counts once.
    std::multiset<Display*> own;
    std::function<void()> on_lost;
};

Handlers& handlers() {
    static auto* const instance = new Handlers();  // used by Xlib's calls until the process ends
    return *instance;
}

std::atomic<bool> g_lost{false};

int ignore_error(Display*, XErrorEvent*) { return 0; }

int on_connection_lost(Display* display) {
    bool own = false;
    std::function<void()> on_lost;
    {
        Handlers& state = handlers();
        const std::lock_guard lock(state.mutex);
        own = state.own.contains(display);
        on_lost = state.on_lost;
    }
    if (!g_lost.exchange(true) && on_lost) {
        on_lost();
    }
    if (own) {
        return 0;  // our exit handler returns, and the caller sees failures
    }
    while (true) {
        pause();
    }
}

void stay_connected(Display*, void*) {}

}  // namespace

void install_x_error_handlers(std::function<void()> on_lost) {
    {
        Handlers& state = handlers();
        const std::lock_guard lock(state.mutex);
        if (!state.on_lost) {
            state.on_lost = std::move(on_lost);
        }
    }
    reinstall_x_error_handlers();
}

void reinstall_x_error_handlers() {
    XSetErrorHandler(ignore_error);
    XSetIOErrorHandler(on_connection_lost);
}

void own_connection(Display* display) {
    reinstall_x_error_handlers();
    XSetIOErrorExitHandler(display, stay_connected, nullptr);
    Handlers& state = handlers();
    const std::lock_guard lock(state.mutex);
    state.own.insert(display);
}

void disown_connection(Display* display) {
    Handlers& state = handlers();
    const std::lock_guard lock(state.mutex);
    const auto found = state.own.find(display);
    if (found != state.own.end()) {
        state.own.erase(found);
    }
}

bool x_connection_lost() { return g_lost; }

}  // namespace crv::linux_platform
