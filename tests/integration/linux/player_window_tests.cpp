// The Linux platform's view of the player's window, against a real X server
// with a window this process owns, as libmpv's would be.
#include <gtest/gtest.h>
#include <unistd.h>

#include "linux/player_window_x11.h"
#include "linux/x11_display.h"
#include "tests/support/xvfb_display.h"

// X11's macros (None, Bool, ...) clash with other headers: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "linux/x11_connection.h"

namespace crv::linux_platform {
namespace {

class PlayerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new testing::XvfbDisplay(); }
    static void TearDownTestSuite() { delete s_display; }
    void SetUp() override { ASSERT_FALSE(s_display->name().empty()) << "Xvfb did not start"; }

    // Creates a top-level window that claims to belong to `pid`.
    static Window create_window(Display* display, unsigned long pid) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 200, 0, 0, 0);
        const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
        XChangeProperty(display, window, pid_atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        return window;
    }

    static testing::XvfbDisplay* s_display;
};

testing::XvfbDisplay* PlayerWindow::s_display = nullptr;

TEST_F(PlayerWindow, ReadyOnlyOnceOurWindowIsMapped) {
    const DisplayConnection display = open_display();
    ASSERT_TRUE(display);
    EXPECT_FALSE(player_window_ready());

    const Window foreign = create_window(display.get(), static_cast<unsigned long>(getpid()) + 1);
    XMapWindow(display.get(), foreign);
    const Window ours = create_window(display.get(), static_cast<unsigned long>(getpid()));
    XSync(display.get(), False);
    EXPECT_FALSE(player_window_ready());  // ours exists but is not shown

    XMapWindow(display.get(), ours);
    XSync(display.get(), False);
    EXPECT_TRUE(player_window_ready());
}

TEST_F(PlayerWindow, WithoutAWindowManagerNothingWaitsForMaximise) {
    EXPECT_EQ(player_window_maximized_state(), platform_abi::MaximizedState::Yes);
}

TEST_F(PlayerWindow, DisplayQueries) {
    EXPECT_FLOAT_EQ(desktop_scale(), 1.0F);
    const std::optional<platform_abi::WindowSize> area = work_area_size();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->width, 1920);
    EXPECT_EQ(area->height, 1080);

    const DisplayConnection display = open_display();
    XChangeProperty(display.get(), DefaultRootWindow(display.get()), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>("Xft.dpi:\t144\n"), 13);
    XSync(display.get(), False);
    EXPECT_FLOAT_EQ(desktop_scale(), 1.5F);
}

}  // namespace
}  // namespace crv::linux_platform
