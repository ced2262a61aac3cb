/*
 * Registers the listeners before the coordinator is installed and started, so its worker finds
 * them in place from the first batch. If the slot is taken, the new coordinator is never started.
 */
#include "mpv/playback.h"

#include "mpv/coordinator.h"
#include "mpv/listeners.h"
#include "mpv/load.h"

namespace crv::mpv {

void start_playback_coordinator() {
    std::shared_ptr<Coordinator> coordinator = Coordinator::create();
    coordinator->add_file_loaded_listener(ListenerList::Second, &apply_pending_load);
    coordinator->add_notification_listener(ListenerList::Second, &sleep_inhibitor);
    coordinator->add_notification_listener(ListenerList::Second, &page_emission);
    coordinator->add_notification_listener(ListenerList::Second, &window_colour_reset);
    // Events posted between installing and starting wait in the queue.
    if (install_coordinator(coordinator)) {
        coordinator->start();
    }
}

void stop_playback_coordinator() {
    // The local pointer keeps the coordinator alive until stop() has returned.
    if (std::shared_ptr<Coordinator> coordinator = take_coordinator()) {
        coordinator->stop();
    }
}

}  // namespace crv::mpv
