/*
 * Runs queued closures one at a time on a named thread and keeps a process-wide count of due but
 * unfinished work. `post` puts work on the ready queue or, with a positive delay, in a map ordered
 * by due time; `run` moves expired entries over and executes from the front. An item enters the
 * count when it becomes ready and leaves it after running or when `stop` discards it. The
 * tracker's mutex may be taken while a runner's is held, not the reverse.
 */
#include "cef/src/runtime/task_runner.h"

#include "base/fatal.h"

namespace cef_runtime {

namespace {
thread_local int t_current_thread = -1;
}  // namespace

// Never destroyed, so a runner that stops during static destruction can still reach it.
IdleTracker& IdleTracker::the() {
    static IdleTracker* tracker = new IdleTracker();
    return *tracker;
}

void IdleTracker::add(std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_outstanding += count;
}

void IdleTracker::done(std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_outstanding -= count;
    if (m_outstanding == 0) {
        m_idle.notify_all();
    }
}

bool IdleTracker::wait_idle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_outstanding == 0; });
}

TaskRunner::TaskRunner(std::string thread_name, cef_thread_id_t id)
    : m_thread_name(std::move(thread_name)), m_id(id) {}

TaskRunner::~TaskRunner() { stop(); }

void TaskRunner::start() {
    {
        std::lock_guard lock(m_mutex);
        if (m_running) {
            return;
        }
        // Set before the thread exists: `run` loops only while this is true and would otherwise
        // return at once.
        m_running = true;
    }
    m_thread = crv::WorkerThread(m_thread_name, [this] { run(); });
}

void TaskRunner::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_running = false;
    }
    m_wake.notify_all();
    // Joined without the lock, which `run` must take again after its current item before it can
    // see the flag.
    if (const auto error = m_thread.join()) {
        crv::fatal("runtime thread " + m_thread_name + " ended with an exception: " + *error);
    }
    std::deque<Work> ready;
    std::multimap<std::chrono::steady_clock::time_point, Work> delayed;
    {
        std::lock_guard lock(m_mutex);
        ready.swap(m_ready);
        delayed.swap(m_delayed);
    }
    // Entries in `delayed` never became due, so they were not counted.
    IdleTracker::the().done(ready.size());
    // Destroying the work releases the tasks it holds, outside the lock.
}

bool TaskRunner::post(Work work, std::int64_t delay_ms) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return false;
        }
        if (delay_ms <= 0) {
            m_ready.push_back(std::move(work));
            // Counted under the lock, so the thread cannot run the item and call `done` before it
            // is added.
            IdleTracker::the().add(1);
        } else {
            m_delayed.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms),
                              std::move(work));
        }
    }
    m_wake.notify_one();
    return true;
}

void TaskRunner::make_delayed_due() {
    {
        std::lock_guard lock(m_mutex);
        IdleTracker::the().add(m_delayed.size());
        for (auto& entry : m_delayed) {
            m_ready.push_back(std::move(entry.second));
        }
        m_delayed.clear();
    }
    m_wake.notify_one();
}

int TaskRunner::current_thread_id() { return t_current_thread; }

void TaskRunner::run() {
    t_current_thread = m_id;
    std::unique_lock lock(m_mutex);
    while (m_running) {
        const auto now = std::chrono::steady_clock::now();
        std::size_t became_due = 0;
        while (!m_delayed.empty() && m_delayed.begin()->first <= now) {
            m_ready.push_back(std::move(m_delayed.begin()->second));
            m_delayed.erase(m_delayed.begin());
            ++became_due;
        }
        IdleTracker::the().add(became_due);
        if (m_ready.empty()) {
            if (m_delayed.empty()) {
                // Needs no predicate: the outer loop rechecks `m_running` and both queues after
                // every wakeup, spurious ones included.
                m_wake.wait(lock);
            } else {
                // A copy: the entry may leave the queue while this thread waits.
                const auto due = m_delayed.begin()->first;
                m_wake.wait_until(lock, due);
            }
            continue;
        }
        Work work = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        work();
        work = nullptr;  // drop what the work captured before counting it done
        IdleTracker::the().done(1);
        lock.lock();
    }
}

}  // namespace cef_runtime
