// A run that fails once it has started threads ends them before it returns:
// the process then leaves through its static destructors without a crash or
// a hang. The run exists once per process, so each case runs in a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run.h"
#include "cef/testing/cef_sim.h"
#include "tests/support/fake_platform.h"

namespace crv::app {
namespace {

using testing::FakePlatform;

bool called(const std::vector<std::string>& calls, const std::string& name) {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
}

class RunFailureDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunFailureDeathTest, CefInitializeFailingDetachesFromTheWindow) {
    EXPECT_EXIT(
        {
            FakePlatform::reset();
            cef_sim::fail_next_initialize();
            const int result = run(RunInputs{});
            const std::vector<std::string> calls = FakePlatform::the().calls();
            // std::exit, not _Exit: the static destructors run.
            std::exit(result == 1 && called(calls, "detach_video_window") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RunFailureDeathTest, NoPlayerEventThreadClosesTheBrowsersAndTearsDown) {
    EXPECT_EXIT(
        {
            FakePlatform::reset();
            const int result = run(RunInputs{});  // without a player its event thread cannot start
            const std::vector<std::string> calls = FakePlatform::the().calls();
            bool ok = result == 1;
            for (const char* step : {"quit_main_loop", "stop_media_session", "detach_video_window"}) {
                ok = ok && called(calls, step);
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace crv::app
