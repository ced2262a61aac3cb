#include "crv_cef/hooks.h"

#include <mutex>

namespace crv::cef {

namespace {
std::mutex g_hooks_mutex;  // guards g_quit
std::function<void()> g_quit;
}  // namespace

void set_quit_request_action(std::function<void()> action) {
    std::lock_guard lock(g_hooks_mutex);
    g_quit = std::move(action);
}

void request_quit_from_page() {
    std::function<void()> quit;
    {
        std::lock_guard lock(g_hooks_mutex);
        quit = g_quit;
    }
    if (quit) {
        quit();
    }
}

}  // namespace crv::cef
