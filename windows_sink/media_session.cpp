#include "windows_sink/media_session.h"

#include <windows.h>

#include <mpv/client.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "logging/logging.h"
#include "mpv/mpv.h"
#include "windows_sink/sink_thread.h"
#include "windows_sink/system_controls.h"

namespace crv::windows_sink {

namespace {

// Never destroyed: the coordinator may still offer while the process exits.
SinkThread& sink() {
    static auto* thread = new SinkThread();
    return *thread;
}

// The coordinator in the slot hears the sink once, however often the
// session is started.
std::atomic<bool> g_listening{false};

const platform_abi::MediaSession kMediaSession{
    .start_media_session = start_media_session,
    .stop_media_session = stop_media_session,
};

// The player's video window, as libmpv reports it.
std::optional<std::int64_t> player_window_id() {
    mpv_handle* handle = mpv::player_handle();
    std::int64_t id = 0;
    if (handle == nullptr || mpv_get_property(handle, "window-id", MPV_FORMAT_INT64, &id) < 0) {
        return std::nullopt;
    }
    return id;
}

}  // namespace

void start_media_session() {
    const std::optional<std::int64_t> window_id = player_window_id();
    if (!window_id) {
        CRV_ERROR("Media", "[SMTC] mpv window-id lookup failed");
        return;
    }
    if (sink().running()) {
        return;
    }
    if (!g_listening.load()) {
        if (std::shared_ptr<mpv::Coordinator> coordinator = mpv::installed_coordinator()) {
            coordinator->add_notification_listener(
                mpv::ListenerList::First, [](const mpv::Notification& notification) { sink().offer(notification); });
            g_listening.store(true);
        }
    }
    sink().start(reinterpret_cast<HWND>(static_cast<std::intptr_t>(*window_id)), open_system_controls);
}

void stop_media_session() { sink().stop(); }

const platform_abi::MediaSession* media_session() { return &kMediaSession; }

}  // namespace crv::windows_sink
