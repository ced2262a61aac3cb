// The "windows-sink" thread: it opens the system's media controls for the
// video window, applies every queued notification to them in order, and
// tears them down when the session stops. Without controls (no window, or
// the system has none) it still drains the queue, so nothing piles up.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "base/worker_thread.h"
#include "mpv/mpv.h"
#include "windows_sink/event_queue.h"
#include "windows_sink/media_controls.h"

namespace crv::windows_sink {

// Opens the controls for a window on the sink thread; nullptr when there are
// none (the opener logs why). Destroying the result tears them down.
using ControlsOpener = std::function<std::unique_ptr<MediaControls>(HWND window)>;

class SinkThread {
public:
    SinkThread() = default;
    ~SinkThread() { stop(); }
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // Starts the thread unless it runs. False (reported on standard error)
    // when the thread could not be started.
    bool start(HWND window, ControlsOpener opener);
    // Clears the running flag, wakes the thread and waits for it to end.
    void stop();
    bool running() const { return m_running.load(); }

    // The coordinator's entry: queues a copy unless the queue is full.
    void offer(const mpv::Notification& notification);

private:
    void run(HWND window, const ControlsOpener& opener);

    std::atomic<bool> m_running{false};
    EventQueue m_queue;
    std::mutex m_thread_mutex;  // guards m_thread (start and stop)
    WorkerThread m_thread;      // "windows-sink"
};

}  // namespace crv::windows_sink
