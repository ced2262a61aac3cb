#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/quit_request.h"

namespace crv::app {
namespace {

// The quit flag is process-wide and set once, so each scenario runs in its own
// child process.
TEST(QuitRequestDeathTest, EarlyRequestIsDeliveredWhenTheManagerAppears) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            request_quit();  // e.g. an interrupt during start-up
            install_wake_action([] { std::_Exit(quit_requested() ? 7 : 1); });
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(QuitRequestDeathTest, ConcurrentRequestsWakeTheManagerOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<int> wakes{0};
            install_wake_action([&] { ++wakes; });
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; ++i) {
                threads.emplace_back(request_quit);
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
            std::_Exit(wakes.load() == 1 && quit_requested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(QuitRequest, NotRequestedAtStart) { EXPECT_FALSE(quit_requested()); }

}  // namespace
}  // namespace crv::app
