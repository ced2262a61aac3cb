/*
 * Keeps one process-wide action and calls it with each reported visibility. Reporting copies the
 * shared pointer under the mutex and calls after unlocking, so an action may itself install
 * another without deadlock.
 */
#include "platform_abi/window_events.h"

#include <memory>
#include <mutex>
#include <utility>

namespace crv::platform_abi {

namespace {
std::mutex g_visibility_mutex;  // guards g_visibility_action
std::shared_ptr<const WindowVisibilityAction> g_visibility_action;
}  // namespace

void install_window_visibility_action(WindowVisibilityAction action) {
    auto installed = std::make_shared<const WindowVisibilityAction>(std::move(action));
    const std::lock_guard lock(g_visibility_mutex);
    // The replaced action is destroyed with `installed`, after the lock is released.
    g_visibility_action.swap(installed);
}

void report_window_visibility(bool visible) {
    std::shared_ptr<const WindowVisibilityAction> action;
    {
        const std::lock_guard lock(g_visibility_mutex);
        action = g_visibility_action;
    }
    if (action && *action) {
        (*action)(visible);
    }
}

}  // namespace crv::platform_abi
