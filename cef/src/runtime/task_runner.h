// One runtime thread (TID_UI, TID_IO or TID_RENDERER) with its queue of
// immediate and delayed work.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/worker_thread.h"
#include "include/capi/cef_task_capi.h"

namespace cef_runtime {

// Counts work that is due but has not run yet, over every runner, so a test
// can wait until "everything posted so far has run".
class IdleTracker {
public:
    static IdleTracker& the();
    void add(std::size_t count);
    void done(std::size_t count);
    // False when work is still outstanding after `timeout`.
    bool wait_idle(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;  // guards m_outstanding
    std::condition_variable m_idle;
    std::size_t m_outstanding = 0;
};

class TaskRunner {
public:
    using Work = std::function<void()>;

    TaskRunner(std::string thread_name, cef_thread_id_t id);
    ~TaskRunner();

    void start();
    // Joins the thread. Work still queued is destroyed without running.
    void stop();

    // Any thread. False when the runner is not running (the work is destroyed).
    bool post(Work work, std::int64_t delay_ms);
    // Makes every delayed item posted so far due now.
    void make_delayed_due();

    // The runner of the calling thread's id, or -1 outside runtime threads.
    static int current_thread_id();

private:
    void run();

    const std::string m_thread_name;  // immutable
    const cef_thread_id_t m_id;       // immutable

    std::mutex m_mutex;  // guards the queues and m_running
    std::condition_variable m_wake;
    std::deque<Work> m_ready;
    std::multimap<std::chrono::steady_clock::time_point, Work> m_delayed;
    bool m_running = false;

    crv::WorkerThread m_thread;  // started and joined by the main thread
};

}  // namespace cef_runtime
