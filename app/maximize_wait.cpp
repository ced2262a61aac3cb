/*
 * A one-way latch: pending() clears it on a maximised report or at the deadline, and nothing sets
 * it again. event_timeout() only reads it, so a blocked caller wakes in time to call pending()
 * again.
 */
#include "app/maximize_wait.h"

#include <algorithm>

#include "logging/logging.h"

namespace crv::app {

bool MaximizeWait::pending(platform_abi::MaximizedState platform, bool player_maximized,
                           Clock::time_point now) {
    if (!m_pending) {
        return false;
    }
    const bool maximized = platform == platform_abi::MaximizedState::Yes ||
                           (platform == platform_abi::MaximizedState::Unknown && player_maximized);
    if (maximized) {
        m_pending = false;
    } else if (now >= m_deadline) {
        CRV_WARN("Main", "The window was never reported maximized; going on without it");
        m_pending = false;
    }
    return m_pending;
}

double MaximizeWait::event_timeout(Clock::time_point now) const {
    if (!m_pending) {
        return -1.0;
    }
    // Clamped because a negative result would mean no limit: 200 ms past the deadline gives 0, not
    // -0.2.
    return std::max(0.0, std::chrono::duration<double>(m_deadline - now).count());
}

}  // namespace crv::app
