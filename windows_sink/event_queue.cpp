/*
 * Hands notifications from one thread to another through a mutex-guarded vector, with a condition
 * variable to signal new events or a wake.
 */
#include "windows_sink/event_queue.h"

#include <utility>

namespace crv::windows_sink {

bool EventQueue::offer(const mpv::Notification& notification) {
    bool queued = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_events.size() < kQueueLimit) {
            m_events.push_back(notification);
            queued = true;
        }
    }
    m_changed.notify_one();
    return queued;
}

std::vector<mpv::Notification> EventQueue::take_all(std::chrono::milliseconds max_wait) {
    std::unique_lock lock(m_mutex);
    if (m_events.empty()) {
        m_changed.wait_for(lock, max_wait, [this] { return !m_events.empty() || m_woken; });
    }
    // Cleared on each take, even one that found events and did not wait.
    m_woken = false;
    // Leaves the member empty while the lock is still held.
    return std::exchange(m_events, {});
}

void EventQueue::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_one();
}

}  // namespace crv::windows_sink
