#include <gtest/gtest.h>

#include <thread>

#include "linux/main_loop.h"

namespace crv::linux_platform {
namespace {

TEST(MainLoop, AQuitBeforeTheLoopEndsItAtOnce) {
    MainLoop loop;
    loop.quit();
    loop.run();  // returns instead of blocking
    loop.quit();
    loop.run();
}

TEST(MainLoop, AQuitFromAnotherThreadWakesTheLoop) {
    MainLoop loop;
    std::thread quitter([&] { loop.quit(); });
    loop.run();
    quitter.join();
}

}  // namespace
}  // namespace crv::linux_platform
