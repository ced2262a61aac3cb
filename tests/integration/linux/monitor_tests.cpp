// Window placement against monitors set up on a real X server with xrandr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/xvfb_display.h"
// Last: Xlib's macros would rename parts of the headers above.
#include <X11/Xatom.h>

#include "linux/monitors.h"
#include "linux/x11_connection.h"

namespace crv::linux_platform {
namespace {

using platform_abi::WindowRect;

void expect_rect(const WindowRect& got, const WindowRect& expected, const char* what) {
    EXPECT_EQ(got.has_position, expected.has_position) << what;
    EXPECT_EQ(got.x, expected.x) << what;
    EXPECT_EQ(got.y, expected.y) << what;
    EXPECT_EQ(got.width, expected.width) << what;
    EXPECT_EQ(got.height, expected.height) << what;
}

// The server's 1920 by 1080 screen split into two monitors side by side, the
// right one primary.
TEST(Monitors, PlacementFollowsTheMonitorsOfTheServer) {
    const testing::XvfbDisplay server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    ASSERT_EQ(std::system("xrandr --setmonitor left 960/254x1080/286+0+0 screen >/dev/null && "
                          "xrandr --setmonitor '*right' 960/254x1080/286+960+0 none >/dev/null"),
              0);
    const DisplayConnection display = open_display();
    ASSERT_TRUE(display);
    const std::vector<ScreenArea> monitors = monitor_areas(display.get());
    ASSERT_EQ(monitors.size(), 2U);
    EXPECT_EQ(monitors[0].x, 960);
    EXPECT_EQ(monitors[1].x, 0);
    EXPECT_EQ(monitors[1].width, 960);

    expect_rect(fit_to_monitor_work_area({false, 0, 0, 800, 600}), {true, 1040, 240, 800, 600},
                "a new window is centred on the primary monitor");
    expect_rect(fit_to_monitor_work_area({true, 100, 100, 800, 600}), {true, 100, 100, 800, 600},
                "a window saved on the other monitor stays there");
    expect_rect(fit_to_monitor_work_area({true, 3000, 100, 800, 600}), {true, 1120, 100, 800, 600},
                "a window saved beyond the monitors comes back on the nearest");

    // A panel of 40 pixels along the top, as a window manager announces it.
    const long work_area[4] = {0, 40, 1920, 1040};
    XChangeProperty(display.get(), DefaultRootWindow(display.get()),
                    XInternAtom(display.get(), "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(work_area), 4);
    XSync(display.get(), False);
    expect_rect(fit_to_monitor_work_area({false, 0, 0, 800, 600}), {true, 1040, 220, 800, 600},
                "a new window is centred below the panel");
}

}  // namespace
}  // namespace crv::linux_platform
