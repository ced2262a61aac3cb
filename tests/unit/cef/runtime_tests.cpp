// The runtime's life, threads and tasks, command lines and schemes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_task_capi.h"
#include "include/cef_api_hash.h"
#include "tests/unit/cef/runtime_fixture.h"

namespace cef_test {
namespace {

using Lines = std::vector<std::string>;

TEST(CefRuntimeLife, TasksAreRefusedAndReleasedOutsideARun) {
    std::atomic<int> released{0};
    EXPECT_EQ(cef_post_task(TID_UI, make_task([] { ADD_FAILURE(); }, &released)), 0);
    EXPECT_EQ(released.load(), 1);
    cef_settings_t wrong{};
    wrong.size = sizeof(wrong) - 1;
    wrong.multi_threaded_message_loop = 1;
    EXPECT_EQ(cef_initialize(nullptr, &wrong, nullptr, nullptr), 0);
    cef_settings_t no_loop{};
    no_loop.size = sizeof(no_loop);
    EXPECT_EQ(cef_initialize(nullptr, &no_loop, nullptr, nullptr), 0);
    cef_sim::fail_next_initialize();
    cef_settings_t good = no_loop;
    good.multi_threaded_message_loop = 1;
    EXPECT_EQ(cef_initialize(nullptr, &good, nullptr, nullptr), 0);
    EXPECT_EQ(cef_initialize(nullptr, &good, nullptr, nullptr), 1);
    EXPECT_EQ(cef_initialize(nullptr, &good, nullptr, nullptr), 0);  // already running
    cef_shutdown();
}

// A program built on newer headers hands over a longer settings record; the
// size says so and the runtime reads the part it knows.
TEST(CefRuntimeLife, ALongerSettingsRecordIsTaken) {
    struct Longer {
        cef_settings_t known;
        char newer_members[64];
    } longer{};
    longer.known.size = sizeof(longer);
    longer.known.multi_threaded_message_loop = 1;
    EXPECT_EQ(cef_initialize(nullptr, &longer.known, nullptr, nullptr), 1);
    cef_shutdown();
}

// The API hash answers only once the program declared the version it was
// built for; the commit hash needs no declaration.
TEST(CefRuntimeLife, TheApiHashAnswersOnlyForTheDeclaredVersion) {
    EXPECT_EQ(cef_api_hash(14000, 0), nullptr);
    EXPECT_NE(cef_api_hash(14000, 2), nullptr);
    const char* hash = cef_api_hash(CEF_API_VERSION, 0);
    ASSERT_NE(hash, nullptr);
    EXPECT_STRNE(hash, "");
    EXPECT_STREQ(cef_api_hash(CEF_API_VERSION, 1), hash);
    EXPECT_EQ(cef_api_hash(CEF_API_VERSION, 3), nullptr);
}

TEST(CefRuntimeLife, ExecuteProcessTellsSubProcessesFromTheUser) {
    char program[] = "velinor-desktop";
    char type[] = "--type=renderer";
    char other[] = "--verbose";
    char* user_argv[] = {program, other};
    char* sub_argv[] = {program, type};
    const cef_main_args_t user{2, user_argv};
    const cef_main_args_t sub{2, sub_argv};
    EXPECT_EQ(cef_execute_process(&user, make_recording_app(), nullptr), -1);
    EXPECT_EQ(cef_execute_process(&sub, make_recording_app(), nullptr), 0);
}

using CefRuntime = RuntimeTest;

TEST_F(CefRuntime, ContextIsInitializedOnTheUiThread) {
    EXPECT_EQ(journal().lines(), Lines{"context_initialized ui=1"});
    EXPECT_EQ(cef_currently_on(TID_UI), 0);
}

TEST_F(CefRuntime, EveryProcessGetsItsCommandLineAndSchemes) {
    EXPECT_EQ(cef_sim::command_line(cef_sim::Process::Browser),
              (Lines{"common", "browser-only=1", "empty="}));
    EXPECT_EQ(cef_sim::command_line(cef_sim::Process::Renderer), (Lines{"common", "empty="}));
    const std::vector<std::pair<std::string, int>> schemes{{"app", 83}};
    EXPECT_EQ(cef_sim::custom_schemes(cef_sim::Process::Browser), schemes);
    EXPECT_EQ(cef_sim::custom_schemes(cef_sim::Process::Renderer), schemes);
}

TEST_F(CefRuntime, TasksRunInOrderOnTheirThread) {
    std::vector<std::string> order;  // UI thread only
    // Hold the UI thread until every task is queued, so the nested post lands last.
    std::promise<void> gate;
    cef_post_task(TID_UI, make_task([opened = gate.get_future().share()] { opened.wait(); }));
    for (int i = 0; i < 5; ++i) {
        cef_post_task(TID_UI, make_task([&order, i] {
                          order.push_back(std::to_string(i) + (cef_currently_on(TID_UI) ? "ui" : "?"));
                          if (i == 0) {
                              // Posted from a task: runs after the ones already queued.
                              cef_post_task(TID_UI, make_task([&order] { order.push_back("nested"); }));
                          }
                      }));
    }
    gate.set_value();
    std::atomic<bool> on_io{false};
    cef_post_task(TID_IO, make_task([&on_io] { on_io = cef_currently_on(TID_IO) != 0; }));
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(order, (Lines{"0ui", "1ui", "2ui", "3ui", "4ui", "nested"}));
    EXPECT_TRUE(on_io);
    EXPECT_EQ(cef_post_task(static_cast<cef_thread_id_t>(7), make_task([] {})), 0);
}

TEST_F(CefRuntime, DelayedTasksWaitForTheirTime) {
    std::atomic<int> ran{0};
    const auto start = std::chrono::steady_clock::now();
    cef_post_delayed_task(TID_UI, make_task([&ran] { ran += 1; }), 30);
    cef_post_delayed_task(TID_UI, make_task([&ran] { ran += 10; }), 60'000);
    ASSERT_TRUE(cef_sim::wait_idle());
    EXPECT_EQ(ran.load(), 0);  // not due yet: not "posted so far" for the idle wait
    // The short one becomes due by itself.
    for (int i = 0; i < 2000 && ran.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ran.load(), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // The long one is made due by the test.
    ASSERT_TRUE(cef_sim::run_delayed_tasks());
    EXPECT_EQ(ran.load(), 11);
}

TEST_F(CefRuntime, ShutdownReleasesQueuedTasksWithoutRunningThem) {
    std::atomic<int> released{0};
    std::atomic<int> ran{0};
    cef_post_delayed_task(TID_UI, make_task([&ran] { ++ran; }, &released), 60'000);
    cef_shutdown();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(released.load(), 1);
    EXPECT_EQ(cef_post_task(TID_UI, make_task([&ran] { ++ran; }, &released)), 0);
    EXPECT_EQ(released.load(), 2);
}

}  // namespace
}  // namespace cef_test
