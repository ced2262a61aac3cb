/*
 * Joins a one-way quit flag to a wake action that may be installed later. The request sets the
 * flag before it reads the action, and the installer stores the action before it reads the flag,
 * so neither order loses the wake; when the two overlap, it may run twice.
 */
#include "app/quit_request.h"

#include <atomic>
#include <mutex>

namespace crv::app {

namespace {
std::atomic<bool> g_quit{false};
std::mutex g_wake_mutex;  // guards g_wake
std::function<void()> g_wake;

void wake_manager() {
    std::function<void()> wake;
    {
        std::lock_guard lock(g_wake_mutex);
        // Copied so that the action runs with the mutex free.
        wake = g_wake;
    }
    if (wake) {
        wake();
    }
}
}  // namespace

void request_quit() {
    bool expected = false;
    if (g_quit.compare_exchange_strong(expected, true)) {
        wake_manager();
    }
}

bool quit_requested() { return g_quit.load(); }

void install_wake_action(std::function<void()> wake) {
    {
        std::lock_guard lock(g_wake_mutex);
        g_wake = std::move(wake);
    }
    if (g_quit.load()) {
        wake_manager();
    }
}

}  // namespace crv::app
