/*
 * Keeps the browser bridge and the decoration hook in two atomics that start out null and take a
 * value once, so callers can read them without a lock.
 */
#include "platform_abi/browser_bridge.h"

#include <atomic>

#include "base/fatal.h"

namespace crv::platform_abi {

namespace {
std::atomic<const BrowserBridge*> g_bridge{nullptr};
std::atomic<DecorationRefreshHook> g_refresh_hook{nullptr};
}  // namespace

void install_browser_bridge(const BrowserBridge& bridge) {
    const BrowserBridge* expected = nullptr;
    // The copy is not freed after a successful install, so pointers from browser_bridge() stay
    // valid.
    if (!g_bridge.compare_exchange_strong(expected, new BrowserBridge(bridge))) {
        fatal("install_browser_bridge called twice");
    }
}

const BrowserBridge* browser_bridge() { return g_bridge.load(std::memory_order_acquire); }

void register_decoration_refresh_hook(DecorationRefreshHook hook) {
    DecorationRefreshHook expected = nullptr;
    g_refresh_hook.compare_exchange_strong(expected, hook);
}

void request_decoration_refresh() {
    if (DecorationRefreshHook hook = g_refresh_hook.load()) {
        hook();
    }
}

}  // namespace crv::platform_abi
