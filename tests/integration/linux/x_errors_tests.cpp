// X errors and a lost X server on the program's own connections: neither
// ends the process, whatever libmpv did to Xlib's handlers meanwhile.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/xvfb_display.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "linux/x11_connection.h"
#include "linux/x11_errors.h"

namespace crv::linux_platform {
namespace {

// No window of this id exists on a fresh server.
constexpr Window kNoSuchWindow = 0x3fffff;

TEST(XErrors, AnErrorOnOurConnectionLeavesTheProcessRunningAfterLibmpvRestoredXlibsHandler) {
    const testing::XvfbDisplay server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    // What libmpv does whenever it closes a video output: Xlib's own
    // handler, which ends the process on any error, is back.
    XSetErrorHandler(nullptr);
    const DisplayConnection display = open_display();
    ASSERT_TRUE(display);
    XWindowAttributes attributes{};
    EXPECT_EQ(XGetWindowAttributes(display.get(), kNoSuchWindow, &attributes), 0);
    XDestroyWindow(display.get(), kNoSuchWindow);
    XSync(display.get(), False);
    EXPECT_FALSE(x_connection_lost());
}

TEST(XErrors, ALostServerFailsOurConnectionsCallsAndIsReportedOnce) {
    static std::atomic<int> reports{0};
    install_x_error_handlers([] { reports += 1; });
    testing::XvfbDisplay server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    DisplayConnection first = open_display();
    const DisplayConnection second = open_display();
    ASSERT_TRUE(first && second);
    XSync(first.get(), False);

    server.stop();
    // Each call returns (Xlib's own handler would have ended the process).
    XSync(first.get(), False);
    XSync(second.get(), False);
    XWindowAttributes attributes{};
    EXPECT_EQ(XGetWindowAttributes(first.get(), DefaultRootWindow(first.get()), &attributes), 0);
    EXPECT_TRUE(x_connection_lost());
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(open_display());
    // Closing a lost connection with a request still unsent meets the loss
    // once more, and returns all the same.
    XNoOp(first.get());
    first.reset();
}

}  // namespace
}  // namespace crv::linux_platform
