// Another X client destroys the player's window, or cuts the connection that
// owns it, as a window manager may: the program ends in order saying why,
// its settings whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/integration/faults/fault_fixture.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "tests/integration/app/x_screen.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;

// One way to lose the window: `name` becomes the test's suffix, and `act` runs on the test's own X
// connection with the program's window.
struct WindowFault {
    const char* name;
    std::function<void(Display*, Window)> act;
};

class PlayerWindowTaken : public FaultTest, public ::testing::WithParamInterface<WindowFault> {};

TEST_P(PlayerWindowTaken, TheProgramEndsInOrderAndSaysWhy) {
    const std::string server = "http://127.0.0.1:9/";
    save_settings(server);
    bool ended = false;
    const ProcessResult result = run({}, [&](pid_t child) {
        Display* x = XOpenDisplay(s_display->name().c_str());
        ASSERT_NE(x, nullptr);
        std::optional<Window> window;
        // The log line can come before the window is found, so the lookup is repeated. It stores
        // its result in `window`, which therefore holds a value whenever `shown` is true.
        const bool shown = wait_for_log(kRunning) && wait_until([&] { return (window = testing::window_of(x, child)).has_value(); });
        if (!shown) {
            ADD_FAILURE() << "the player's window never showed\n"
                          << log();
            XCloseDisplay(x);
            kill(child, SIGKILL);
            return;
        }
        GetParam().act(x, *window);
        // Xlib only queues the request above. XSync returns once the server has handled it, so the
        // 60 seconds start with the fault already done.
        XSync(x, False);
        XCloseDisplay(x);
        ended = ended_within(child, 60s);
        if (!ended) {
            kill(child, SIGKILL);
        }
    });
    EXPECT_TRUE(ended) << "the program still ran a minute after its window was gone\n"
                       << log();
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.exit_code << "\n"
                                                                << result.standard_error;
    const std::string text = log();
    EXPECT_NE(text.find("[FLOW] run_main_loop returned — browsers drained, running teardown"), std::string::npos)
        << text;
    // Xlib's default handlers also exit with 1, so the exit code alone cannot tell an orderly end
    // from one of them. Their messages, and the C++ runtime's for an uncaught exception, can.
    for (const char* disorder : {"terminate called", "XIO:", "X Error of failed request"}) {
        EXPECT_EQ(result.standard_error.find(disorder), std::string::npos) << result.standard_error;
    }
    EXPECT_TRUE(settings_kept(server));
}

// XDestroyWindow removes just the window, while XKillClient closes the whole connection of the
// client that created it.
INSTANTIATE_TEST_SUITE_P(
    ByAnotherClient, PlayerWindowTaken,
    ::testing::Values(WindowFault{"Destroyed", [](Display* x, Window w) { XDestroyWindow(x, w); }},
                      WindowFault{"OwnerKilled", [](Display* x, Window w) { XKillClient(x, w); }}),
    [](const ::testing::TestParamInfo<WindowFault>& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace crv
