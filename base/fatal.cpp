/*
 * Keeps one process-wide hook under a mutex; a fatal error runs a copy of it and aborts once it
 * returns.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace crv {

namespace {
std::mutex g_hook_mutex;  // guards g_hook
FatalHook g_hook;
}  // namespace

FatalHook set_fatal_hook(FatalHook hook) {
    std::lock_guard lock(g_hook_mutex);
    return std::exchange(g_hook, std::move(hook));
}

void fatal(std::string_view message) {
    FatalHook hook;
    {
        // Copying lets the hook run unlocked, so it may call set_fatal_hook without deadlocking.
        std::lock_guard lock(g_hook_mutex);
        hook = g_hook;
    }
    if (hook) {
        hook(message);
    } else {
        std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    }
    std::fflush(stderr);
    std::abort();
}

}  // namespace crv
