/*
 * Suspends the X screen saver through a connection held in g_inhibit_connection, which is also the
 * state: non-null means suspended. Calls exchange it through swap_connection, so whoever takes a
 * connection out is the one that resumes the screen saver on it and lets it close.
 */
#include "linux/sleep_inhibit.h"

#include <X11/extensions/scrnsaver.h>

#include <mutex>
#include <utility>

#include "linux/x11_connection.h"

namespace crv::linux_platform {

namespace {

std::mutex g_inhibit_mutex;  // guards g_inhibit_connection
DisplayConnection g_inhibit_connection;

// Hands the old connection back so that the caller talks to the server and closes it after the
// lock is released.
DisplayConnection swap_connection(DisplayConnection next) {
    const std::lock_guard lock(g_inhibit_mutex);
    std::swap(g_inhibit_connection, next);
    return next;
}

}  // namespace

void set_sleep_inhibit(platform_abi::SleepInhibit level) {
    if (level == platform_abi::SleepInhibit::Off) {
        if (DisplayConnection previous = swap_connection(nullptr)) {
            XScreenSaverSuspend(previous.get(), False);
            XSync(previous.get(), False);
        }
        return;
    }
    // This is a shortcut: two calls can both pass it, and the swap below settles which connection
    // stays.
    if (sleep_inhibited()) {
        return;
    }
    DisplayConnection connection = open_display();
    int event_base = 0;
    int error_base = 0;
    if (!connection || !XScreenSaverQueryExtension(connection.get(), &event_base, &error_base)) {
        return;
    }
    XScreenSaverSuspend(connection.get(), True);
    XSync(connection.get(), False);
    if (DisplayConnection previous = swap_connection(std::move(connection))) {
        // Another call suspended meanwhile; one suspension is enough.
        XScreenSaverSuspend(previous.get(), False);
    }
}

bool sleep_inhibited() {
    const std::lock_guard lock(g_inhibit_mutex);
    return g_inhibit_connection != nullptr;
}

}  // namespace crv::linux_platform
