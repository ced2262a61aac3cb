/*
 * Runs one worker that turns queued player events into state and listener calls. post() appends an
 * event and signals; run_worker() takes the whole queue, folds it as one batch, publishes the
 * state for snapshot() and then delivers the batch. An atomic flag gates start() and stop(), and
 * the free functions at the end reach the coordinator held in a mutex-guarded slot.
 */
#include "mpv/coordinator.h"

#include <cstdio>
#include <utility>

namespace crv::mpv {

std::shared_ptr<Coordinator> Coordinator::create() {
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because start() calls shared_from_this().
    return std::shared_ptr<Coordinator>(new Coordinator());
}

Coordinator::~Coordinator() = default;

void Coordinator::start() {
    if (m_running.exchange(true)) {
        return;
    }
    std::lock_guard lock(m_worker_mutex);
    // The worker keeps the coordinator alive until it ends.
    m_worker = WorkerThread("", [self = shared_from_this()] { self->run_worker(); });
}

void Coordinator::stop() {
    if (!m_running.exchange(false)) {
        return;
    }
    // The flag is cleared before the signal, so the woken worker sees it. The other way round, the
    // worker could reset the event, find the flag still set and wait again with no further signal.
    m_wake.signal();
    WorkerThread worker;
    {
        std::lock_guard lock(m_worker_mutex);
        // The thread is moved out so that the join happens without m_worker_mutex held.
        worker = std::move(m_worker);
    }
    if (const std::optional<std::string> error = worker.join()) {
        std::fprintf(stderr, "[playback] coordinator worker panicked: %s\n", error->c_str());
    }
}

void Coordinator::post(PlayerEvent event) {
    {
        std::lock_guard lock(m_queue_mutex);
        m_queue.push_back(std::move(event));
    }
    m_wake.signal();
}

void Coordinator::add_notification_listener(ListenerList list, NotificationListener listener) {
    if (list == ListenerList::First) {
        std::lock_guard lock(m_first_notification_mutex);
        m_first_notification.push_back(std::move(listener));
    } else {
        std::lock_guard lock(m_second_notification_mutex);
        m_second_notification.push_back(std::move(listener));
    }
}

void Coordinator::add_file_loaded_listener(ListenerList list, FileLoadedListener listener) {
    if (list == ListenerList::First) {
        std::lock_guard lock(m_first_file_loaded_mutex);
        m_first_file_loaded.push_back(std::move(listener));
    } else {
        std::lock_guard lock(m_second_file_loaded_mutex);
        m_second_file_loaded.push_back(std::move(listener));
    }
}

StateBlock Coordinator::snapshot() const {
    std::lock_guard lock(m_snapshot_mutex);
    return m_snapshot;
}

void Coordinator::run_worker() {
    std::vector<PlayerEvent> events;
    while (m_running.load()) {
        {
            std::lock_guard lock(m_queue_mutex);
            // Swapping holds the lock only briefly and hands the emptied vector back to the queue,
            // so its storage is reused.
            events.swap(m_queue);
        }
        if (events.empty()) {
            m_wake.wait();
            // The reset comes before the next look at the queue. An event posted before the reset
            // is already queued and is found there; one posted later signals again and ends the
            // next wait.
            m_wake.reset();
            continue;
        }
        const FoldedBatch batch = m_fold.fold_batch(events);
        events.clear();
        {
            std::lock_guard lock(m_snapshot_mutex);
            // Published before delivery, so a listener that reads the snapshot sees the state of
            // the batch it is being told about.
            m_snapshot = batch.state;
        }
        deliver(batch);
    }
}

// The first lists are served completely before the second. Within a list, one listener gets all
// notifications of the batch before the next listener gets any; file-loaded calls go round all
// listeners once per event.
void Coordinator::deliver(const FoldedBatch& batch) {
    const auto notify_all = [&](const std::vector<NotificationListener>& listeners) {
        for (const NotificationListener& listener : listeners) {
            for (const Notification& notification : batch.notifications) {
                listener(notification);
            }
        }
    };
    const auto file_loaded_all = [&](const std::vector<FileLoadedListener>& listeners) {
        for (std::size_t i = 0; i < batch.file_loaded_events; ++i) {
            for (const FileLoadedListener& listener : listeners) {
                listener();
            }
        }
    };
    std::lock_guard first_notification(m_first_notification_mutex);
    std::lock_guard first_file_loaded(m_first_file_loaded_mutex);
    std::lock_guard second_notification(m_second_notification_mutex);
    std::lock_guard second_file_loaded(m_second_file_loaded_mutex);
    notify_all(m_first_notification);
    file_loaded_all(m_first_file_loaded);
    notify_all(m_second_notification);
    file_loaded_all(m_second_file_loaded);
}

namespace {
std::mutex g_coordinator_mutex;  // guards g_coordinator
std::shared_ptr<Coordinator> g_coordinator;
}  // namespace

bool install_coordinator(std::shared_ptr<Coordinator> coordinator) {
    std::lock_guard lock(g_coordinator_mutex);
    if (g_coordinator) {
        return false;
    }
    g_coordinator = std::move(coordinator);
    return true;
}

std::shared_ptr<Coordinator> take_coordinator() {
    std::lock_guard lock(g_coordinator_mutex);
    return std::exchange(g_coordinator, nullptr);
}

std::shared_ptr<Coordinator> installed_coordinator() {
    std::lock_guard lock(g_coordinator_mutex);
    return g_coordinator;
}

void post_player_event(PlayerEvent event) {
    // The local reference keeps the coordinator alive even if another thread takes it out of the
    // slot meanwhile, and the slot lock is already released when post() runs.
    if (std::shared_ptr<Coordinator> coordinator = installed_coordinator()) {
        coordinator->post(std::move(event));
    }
}

StateBlock playback_snapshot() {
    const std::shared_ptr<Coordinator> coordinator = installed_coordinator();
    return coordinator ? coordinator->snapshot() : StateBlock{};
}

}  // namespace crv::mpv
