/*
 * Keeps one replaceable callback per purpose and calls it on request, so the calling code need not
 * know who handles it. The install and call functions forward to a HookSlot, which stores the
 * function together with its own mutex, so a slow hook in one slot does not block the others.
 */
#include "mpv/hooks.h"

#include <mutex>
#include <utility>

namespace crv::mpv {

namespace {

// Only the specialisation for function types below is defined, so a slot is declared with a
// signature such as void(bool).
template <typename Result, typename... Args>
class HookSlot;

template <typename Result, typename... Args>
class HookSlot<Result(Args...)> {
public:
    // Waits for a running hook to return, so once this is done the previous function is no longer
    // being called.
    void install(std::function<Result(Args...)> hook) {
        std::lock_guard lock(m_mutex);
        m_hook = std::move(hook);
    }

    // Calls the hook under the slot's lock; without one, gives `fallback`.
    template <typename Fallback, typename... CallArgs>
    Result call_or(Fallback fallback, CallArgs&&... args) {
        std::lock_guard lock(m_mutex);
        return m_hook ? m_hook(std::forward<CallArgs>(args)...) : fallback;
    }

    template <typename... CallArgs>
    void call(CallArgs&&... args) {
        std::lock_guard lock(m_mutex);
        if (m_hook) {
            m_hook(std::forward<CallArgs>(args)...);
        }
    }

private:
    // Not recursive: a hook that calls its own slot again would block on itself, and calls from
    // two threads run one after the other.
    std::mutex m_mutex;  // guards m_hook, also while it runs
    std::function<Result(Args...)> m_hook;
};

HookSlot<void(platform_abi::SleepInhibit)> g_sleep_inhibit;
HookSlot<void(bool)> g_video_colour;
HookSlot<void(std::string_view)> g_page_call;
HookSlot<void(double)> g_display_rate;
HookSlot<float()> g_scale;
HookSlot<void(bool)> g_fullscreen;
HookSlot<void()> g_shutdown;

}  // namespace

void install_sleep_inhibit_hook(std::function<void(platform_abi::SleepInhibit)> hook) {
    g_sleep_inhibit.install(std::move(hook));
}
void install_video_colour_hook(std::function<void(bool)> hook) {
    g_video_colour.install(std::move(hook));
}
void install_page_call_hook(std::function<void(std::string_view)> hook) {
    g_page_call.install(std::move(hook));
}
void install_display_rate_hook(std::function<void(double)> hook) {
    g_display_rate.install(std::move(hook));
}
void install_scale_hook(std::function<float()> hook) {
    g_scale.install(std::move(hook));
}
void install_fullscreen_hook(std::function<void(bool)> hook) {
    g_fullscreen.install(std::move(hook));
}
void install_shutdown_hook(std::function<void()> hook) {
    g_shutdown.install(std::move(hook));
}

void call_sleep_inhibit_hook(platform_abi::SleepInhibit level) {
    g_sleep_inhibit.call(level);
}
void call_video_colour_hook(bool video_is_current) {
    g_video_colour.call(video_is_current);
}
void call_page_call_hook(std::string_view script) {
    g_page_call.call(script);
}
void call_display_rate_hook(double hertz) {
    g_display_rate.call(hertz);
}
float call_scale_hook() {
    const float scale = g_scale.call_or(1.0F);
    // The comparison is also false for NaN, so that gives 1 as well, like 0 or -2; 1.5 passes
    // unchanged.
    return scale > 0 ? scale : 1.0F;
}
void call_fullscreen_hook(bool fullscreen) {
    g_fullscreen.call(fullscreen);
}
void call_shutdown_hook() {
    g_shutdown.call();
}

}  // namespace crv::mpv
