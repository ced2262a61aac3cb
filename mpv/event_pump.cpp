/*
 * Runs the thread that waits for libmpv events and passes them on. run_event_pump loops over
 * handle_player_event, which forwards log lines itself, reports fullscreen flags to their hook and
 * lets translate_event decide where the rest goes. Starting and stopping share one thread slot
 * under a mutex, and a stop has to set the flag, wake the wait and then join, in that order.
 */
#include "mpv/event_pump.h"

#include <mpv/client.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/worker_thread.h"
#include "logging/logging.h"
#include "mpv/coordinator.h"
#include "mpv/hooks.h"
#include "mpv/player_slot.h"
#include "mpv/setup.h"
#include "mpv/translate.h"

namespace crv::mpv {

void forward_log_message(const mpv_event& event) {
    const auto& message = *static_cast<const mpv_event_log_message*>(event.data);
    logging::log_mpv_message(message.prefix != nullptr ? message.prefix : "", message.log_level,
                             message.text != nullptr ? message.text : "");
}

bool handle_player_event(const mpv_event& event, float scale) {
    if (event.event_id == MPV_EVENT_NONE) {
        return false;
    }
    if (event.event_id == MPV_EVENT_LOG_MESSAGE) {
        forward_log_message(event);
        return false;
    }
    if (event.event_id == MPV_EVENT_PROPERTY_CHANGE &&
        event.reply_userdata == static_cast<std::uint64_t>(Observed::Fullscreen)) {
        const auto& property = *static_cast<const mpv_event_property*>(event.data);
        // An observed property that is unavailable arrives without a value, so the data is read as
        // an int only for a flag. In both cases the event still goes on to translate_event.
        if (property.format == MPV_FORMAT_FLAG) {
            call_fullscreen_hook(*static_cast<const int*>(property.data) != 0);
        }
    }
    Outcome outcome = translate_event(event, scale, player_state());
    if (auto* player_event = std::get_if<PlayerEvent>(&outcome)) {
        post_player_event(std::move(*player_event));
    } else if (std::holds_alternative<GeometryChanged>(outcome)) {
        notify_geometry_listeners();
    } else if (std::holds_alternative<PlayerShutdown>(outcome)) {
        call_shutdown_hook();
        return true;
    }
    return false;
}

void run_event_pump(PumpRecord& pump) {
    while (!pump.stop.load()) {
        // A timeout of -1 waits without limit, so the stop flag is noticed only after an event or
        // mpv_wakeup ends the wait.
        const mpv_event* event = mpv_wait_event(pump.handle, -1);
        if (handle_player_event(*event, call_scale_hook())) {
            return;
        }
    }
}

namespace {

struct EventThread {
    std::shared_ptr<PumpRecord> pump;
    WorkerThread thread;
};

std::mutex g_thread_mutex;  // guards g_thread
std::unique_ptr<EventThread> g_thread;

}  // namespace

bool start_player_event_thread() {
    std::lock_guard lock(g_thread_mutex);
    mpv_handle* handle = player_handle();
    // A pump that ended on its own at libmpv's shutdown still fills g_thread, so a new start is
    // refused until stop_player_event_thread has emptied it.
    if (g_thread || handle == nullptr) {
        return false;
    }
    auto pump = std::make_shared<PumpRecord>();
    pump->handle = handle;
    try {
        WorkerThread thread("crv-mpv-events", [pump] { run_event_pump(*pump); });
        g_thread = std::make_unique<EventThread>(EventThread{std::move(pump), std::move(thread)});
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "[playback] failed to spawn crv-mpv-events thread: %s\n", error.what());
        return false;
    }
    return true;
}

void stop_player_event_thread() {
    std::unique_ptr<EventThread> running;
    {
        // Taking the thread out under the lock and joining outside it keeps the mutex free during
        // the join; a second stop finds nothing and returns.
        std::lock_guard lock(g_thread_mutex);
        running = std::move(g_thread);
    }
    if (!running) {
        return;
    }
    running->pump->stop.store(true);
    if (mpv_handle* handle = player_handle()) {
        mpv_wakeup(handle);
    }
    // An abnormal end of the pump has nothing left to report at teardown.
    static_cast<void>(running->thread.join());
}

}  // namespace crv::mpv
