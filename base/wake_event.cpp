/*
 * A flag under a mutex carries the signal; the condition variable only wakes waiters to check it.
 */
#include "base/wake_event.h"

namespace crv {

void WakeEvent::signal() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void WakeEvent::wait() {
    std::unique_lock lock(m_mutex);
    // Returns at once after an earlier signal and ignores spurious wakeups.
    m_changed.wait(lock, [this] { return m_signalled; });
}

void WakeEvent::reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

}  // namespace crv
