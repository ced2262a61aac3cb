/*
 * Installs a callback, raises three termination signals and waits until it has run for each, with
 * the count kept under a mutex.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "linux/console_handler.h"

namespace crv::linux_platform {
namespace {

TEST(ConsoleHandler, TerminationSignalsReachTheHandlerOnAnotherThread) {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    install_console_handler([&] {
        std::lock_guard lock(mutex);
        ++calls;
        changed.notify_all();
    });
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        std::raise(signal_number);
    }
    std::unique_lock lock(mutex);
    // The predicate reads the count itself, so notifications sent before the wait are not lost.
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls >= 3; }));
}

}  // namespace
}  // namespace crv::linux_platform
