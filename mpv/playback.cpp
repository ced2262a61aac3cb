#include "mpv/playback.h"

#include <mutex>

#include "mpv/coordinator.h"
#include "mpv/listeners.h"
#include "mpv/load.h"

namespace crv::mpv {

namespace {
std::mutex g_wiring_mutex;  // serialises start and stop; guards no record of its own
}  // namespace

bool start_playback_coordinator() {
    std::lock_guard lock(g_wiring_mutex);
    std::shared_ptr<Coordinator> existing = take_coordinator();
    if (existing) {
        install_coordinator(std::move(existing));
        return true;
    }
    std::shared_ptr<Coordinator> coordinator = Coordinator::create();
    coordinator->add_file_loaded_listener(ListenerList::Second, &apply_pending_load);
    coordinator->add_notification_listener(ListenerList::Second, &sleep_inhibitor);
    coordinator->add_notification_listener(ListenerList::Second, &page_emission);
    coordinator->add_notification_listener(ListenerList::Second, &window_colour_reset);
    coordinator->start();
    install_coordinator(std::move(coordinator));
    return true;
}

void stop_playback_coordinator() {
    std::lock_guard lock(g_wiring_mutex);
    if (std::shared_ptr<Coordinator> coordinator = take_coordinator()) {
        coordinator->stop();
    }
}

}  // namespace crv::mpv
