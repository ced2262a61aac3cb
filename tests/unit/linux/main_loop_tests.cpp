#include "linux/main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace crv::linux_platform {
namespace {

using namespace std::chrono_literals;

// True once the thread sleeps in the kernel on a futex, which is where a
// condition-variable wait blocks: from then on only a real wake-up ends it.
bool sleeps_on_futex(pid_t tid) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::ifstream stat(task + "/stat");
    std::string pid_field, name, state;
    stat >> pid_field >> name >> state;
    std::ifstream wchan_file(task + "/wchan");
    std::string wchan;
    wchan_file >> wchan;
    return state == "S" && wchan.find("futex") != std::string::npos;
}

TEST(MainLoop, AQuitBeforeTheLoopEndsItAtOnce) {
    MainLoop loop;
    loop.quit();
    loop.run();  // returns instead of blocking
    loop.quit();
    loop.run();
}

// The quit comes only once the loop is asleep in its wait, so a quit that
// sets the flag without waking the waiter leaves the loop running and fails
// here instead of winning the race.
TEST(MainLoop, AQuitFromAnotherThreadWakesTheWaitingLoop) {
    static MainLoop loop;  // outlives a loop thread that never wakes
    std::atomic<pid_t> loop_tid{0};
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> end = ended->get_future();
    std::thread runner([&loop_tid, ended] {
        loop_tid = ::gettid();
        loop.run();
        ended->set_value();
    });
    while (loop_tid == 0 || !sleeps_on_futex(loop_tid)) {
        std::this_thread::sleep_for(1ms);
    }
    loop.quit();
    if (end.wait_for(30s) != std::future_status::ready) {
        runner.detach();
        FAIL() << "the quit did not wake the waiting loop";
    }
    runner.join();
}

}  // namespace
}  // namespace crv::linux_platform
