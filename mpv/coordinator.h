// The playback coordinator: a worker that folds player events (from libmpv's
// event pump and from the page) into one playback state and hands every
// change to its listeners.
//
// Threads: any thread posts; the worker folds and calls every listener. The
// poster never waits for the worker.
//
// Lock order: the four listener lists are locked in the order first
// notification list, first file-loaded list, second notification list, second
// file-loaded list, and stay locked while a batch is delivered; a listener
// must therefore never register a listener. The queue lock and the snapshot
// lock are leaves, held only to append, take or copy.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/wake_event.h"
#include "base/worker_thread.h"
#include "mpv/notification.h"
#include "mpv/playback_fold.h"
#include "mpv/player_event.h"

namespace crv::mpv {

using NotificationListener = std::function<void(const Notification&)>;
using FileLoadedListener = std::function<void()>;

// The media session listens on the first lists, the run on the second.
enum class ListenerList : std::uint8_t {
    First,
    Second
};

class Coordinator : public std::enable_shared_from_this<Coordinator> {
public:
    static std::shared_ptr<Coordinator> create();
    ~Coordinator();
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Starts the worker; a second start does nothing.
    void start();
    // Stops and joins the worker; a worker that ended abnormally is reported
    // on standard error. A second stop does nothing.
    void stop();

    void post(PlayerEvent event);

    void add_notification_listener(ListenerList list, NotificationListener listener);
    void add_file_loaded_listener(ListenerList list, FileLoadedListener listener);

    // The state at the end of the latest batch.
    StateBlock snapshot() const;

private:
    Coordinator() = default;
    void run_worker();
    void deliver(const FoldedBatch& batch);

    std::atomic<bool> m_running{false};
    WakeEvent m_wake;

    std::mutex m_queue_mutex;  // guards m_queue
    std::vector<PlayerEvent> m_queue;

    std::mutex m_first_notification_mutex;  // guards m_first_notification
    std::vector<NotificationListener> m_first_notification;
    std::mutex m_first_file_loaded_mutex;  // guards m_first_file_loaded
    std::vector<FileLoadedListener> m_first_file_loaded;
    std::mutex m_second_notification_mutex;  // guards m_second_notification
    std::vector<NotificationListener> m_second_notification;
    std::mutex m_second_file_loaded_mutex;  // guards m_second_file_loaded
    std::vector<FileLoadedListener> m_second_file_loaded;

    mutable std::mutex m_snapshot_mutex;  // guards m_snapshot
    StateBlock m_snapshot;

    PlaybackFold m_fold;  // worker thread only

    std::mutex m_worker_mutex;  // guards m_worker (start and stop)
    WorkerThread m_worker;
};

// The process-wide coordinator slot: empty or one coordinator. Installing
// into an occupied slot changes nothing and returns false.
bool install_coordinator(std::shared_ptr<Coordinator> coordinator);
std::shared_ptr<Coordinator> take_coordinator();
// The coordinator in the slot, left there (nullptr when empty).
std::shared_ptr<Coordinator> installed_coordinator();

// Posts to the coordinator in the slot; without one the event is dropped.
void post_player_event(PlayerEvent event);

// The latest state of the coordinator in the slot (the initial state without one).
StateBlock playback_snapshot();

}  // namespace crv::mpv
