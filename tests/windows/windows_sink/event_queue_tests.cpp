/*
 * Checks the queue that carries notifications between threads: its limit of 256 entries, its
 * order, and how a wait ends. Entries are numbered through their position so a test can tell which
 * survived.
 */
#include "windows_sink/event_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace crv::windows_sink {
namespace {

using namespace std::chrono_literals;

mpv::Notification numbered(std::int64_t n) {
    mpv::Notification notification;
    notification.kind = mpv::NotificationKind::Position;
    notification.state.position_us = n;
    return notification;
}

TEST(EventQueue, AFullQueueDropsNewcomersUntilTaken) {
    EventQueue queue;
    for (std::int64_t n = 0; n < 256; ++n) {
        ASSERT_TRUE(queue.offer(numbered(n)));
    }
    // The refused entry is the new one; the take below still finds 0 to 255 in order.
    EXPECT_FALSE(queue.offer(numbered(256)));
    const std::vector<mpv::Notification> taken = queue.take_all(0ms);
    ASSERT_EQ(taken.size(), 256U);
    for (std::int64_t n = 0; n < 256; ++n) {
        EXPECT_EQ(taken[static_cast<std::size_t>(n)].state.position_us, n);
    }
    // Taking empties the queue, so there is room again at once.
    EXPECT_TRUE(queue.offer(numbered(257)));
    EXPECT_EQ(queue.take_all(0ms).size(), 1U);
}

TEST(EventQueue, AWakeEndsAWaitAndAnOfferFromAnotherThreadIsSeen) {
    EventQueue queue;
    queue.wake();
    // A pending wake ends the wait at once: a long limit does not hold it.
    EXPECT_TRUE(queue.take_all(std::chrono::hours(1)).empty());
    std::thread offerer([&] { queue.offer(numbered(7)); });
    std::vector<mpv::Notification> taken;
    const auto limit = std::chrono::steady_clock::now() + 30s;
    // A take may time out before the other thread has offered, so it is repeated, for 30 s at
    // most.
    while (taken.empty() && std::chrono::steady_clock::now() < limit) {
        taken = queue.take_all(100ms);
    }
    offerer.join();
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_EQ(taken[0].state.position_us, 7);
}

}  // namespace
}  // namespace crv::windows_sink
