// A window saved maximised: start-up waits until it is reported maximised
// before it takes the window as ready, but only so long. A window system that
// never maximises it (or never says so) must not keep the program from
// starting.
#pragma once

#include <chrono>

#include "platform_abi/platform.h"

namespace crv::app {

inline constexpr std::chrono::milliseconds kMaximizeWaitLimit{5'000};

class MaximizeWait {
public:
    using Clock = std::chrono::steady_clock;

    // Nothing to wait for unless `saved_maximized`; gives up at `deadline`.
    MaximizeWait(bool saved_maximized, Clock::time_point deadline)
        : m_pending(saved_maximized), m_deadline(deadline) {}

    // Settles the wait with what the platform says of the window and whether
    // the player has reported it maximised (counted only when the platform
    // cannot tell). True while the wait goes on.
    bool pending(platform_abi::MaximizedState platform, bool player_maximized, Clock::time_point now);

    // How long libmpv may block for its next event, in seconds: no limit
    // (negative) unless the wait is pending, then the time left.
    double event_timeout(Clock::time_point now) const;

private:
    bool m_pending;
    const Clock::time_point m_deadline;  // immutable
};

}  // namespace crv::app
