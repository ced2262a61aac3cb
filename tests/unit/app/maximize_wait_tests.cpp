// The wait for a window saved maximised: it ends when the window is reported
// maximised, and at its deadline when it never is.
#include <gtest/gtest.h>

#include "app/maximize_wait.h"

namespace crv::app {
namespace {

using platform_abi::MaximizedState;
using namespace std::chrono_literals;

TEST(MaximizeWait, EndsWhenReportedMaximizedOrAtItsDeadline) {
    const MaximizeWait::Clock::time_point start{};
    const auto deadline = start + 5s;
    struct Case {
        bool saved_maximized;
        MaximizedState platform;
        bool player_maximized;
        MaximizeWait::Clock::time_point now;
        bool pending;
    };
    const Case cases[] = {
        {false, MaximizedState::No, false, start, false},
        {true, MaximizedState::Yes, false, start, false},
        {true, MaximizedState::No, true, start, true},  // the platform knows better than the player
        {true, MaximizedState::Unknown, false, start, true},
        {true, MaximizedState::Unknown, true, start, false},
        {true, MaximizedState::No, false, deadline - 1ms, true},
        // Never reported maximised: start-up goes on rather than wait for ever.
        {true, MaximizedState::No, false, deadline, false},
        {true, MaximizedState::Unknown, false, deadline + 1h, false},
    };
    for (const Case& c : cases) {
        MaximizeWait wait(c.saved_maximized, deadline);
        EXPECT_EQ(wait.pending(c.platform, c.player_maximized, c.now), c.pending)
            << "saved " << c.saved_maximized << ", platform " << static_cast<int>(c.platform)
            << ", player " << c.player_maximized << ", at " << (c.now - start).count();
    }
}

TEST(MaximizeWait, OnceEndedItStaysEndedAndLibmpvWaitsWithoutLimit) {
    const MaximizeWait::Clock::time_point start{};
    MaximizeWait wait(true, start + 5s);
    EXPECT_DOUBLE_EQ(wait.event_timeout(start + 2s), 3.0);
    EXPECT_DOUBLE_EQ(wait.event_timeout(start + 9s), 0.0);
    EXPECT_FALSE(wait.pending(MaximizedState::Yes, false, start));
    EXPECT_FALSE(wait.pending(MaximizedState::No, false, start));
    EXPECT_LT(wait.event_timeout(start), 0.0);
    EXPECT_LT(MaximizeWait(false, start).event_timeout(start), 0.0);
}

}  // namespace
}  // namespace crv::app
