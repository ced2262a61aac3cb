/*
 * Keeps three replaceable process-wide actions: each setter stores one under the shared lock, and
 * the matching request runs whichever is installed at that moment, on the calling thread.
 */
#include "crv_cef/hooks.h"

#include <mutex>

namespace crv::cef {

namespace {
std::mutex g_hooks_mutex;  // guards the three actions below
std::function<void()> g_quit;
std::function<void()> g_open_about;
std::function<void()> g_connection_screen;

// The slot is passed by reference so that it is read under the lock. The copy runs after the lock
// is released, so an action may install another without deadlocking.
void run_hook(const std::function<void()>& slot) {
    std::function<void()> action;
    {
        std::lock_guard lock(g_hooks_mutex);
        action = slot;
    }
    if (action) {
        action();
    }
}
}  // namespace

void set_quit_request_action(std::function<void()> action) {
    std::lock_guard lock(g_hooks_mutex);
    g_quit = std::move(action);
}

void request_quit_from_page() { run_hook(g_quit); }

void set_open_about_action(std::function<void()> action) {
    std::lock_guard lock(g_hooks_mutex);
    g_open_about = std::move(action);
}

void request_open_about() { run_hook(g_open_about); }

void set_connection_screen_action(std::function<void()> action) {
    std::lock_guard lock(g_hooks_mutex);
    g_connection_screen = std::move(action);
}

void request_connection_screen() { run_hook(g_connection_screen); }

}  // namespace crv::cef
