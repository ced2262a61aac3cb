// A second launch of the program brings the running one's window forward:
// it is shown again if it was minimised, and the window manager is asked to
// activate it. Here the test stands in for the window manager: it hides the
// window as a window manager minimises one, and listens on the root window
// for the activation request. The window also carries the class its desktop
// entry names.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

#include "tests/integration/app/program_fixture.h"
// Last: Xlib's macros would rename parts of the headers above.
#include "tests/integration/app/x_screen.h"
#include <X11/Xutil.h>

namespace crv {
namespace {

using testing::ProcessResult;

bool viewable(Display* x, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Whether an activation request for `window` reached the root window.
bool activation_requested(Display* x, Window window) {
    const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    while (XPending(x) > 0) {
        XEvent event{};
        XNextEvent(x, &event);
        if (event.type == ClientMessage && event.xclient.message_type == active && event.xclient.window == window) {
            return true;
        }
    }
    return false;
}

class SecondLaunch : public ProgramTest {
protected:
    void TearDown() override {
        if (m_x != nullptr) {
            XCloseDisplay(m_x);
        }
        ProgramTest::TearDown();
    }

    Display* m_x = nullptr;
};

TEST_F(SecondLaunch, BringsTheRunningWindowForward) {
    configure_player(config_dir(), "vo=x11\nao=null\n");
    std::optional<ProcessResult> second;
    bool shown_again = false;
    bool activated = false;
    const ProcessResult first = run({}, [&](pid_t child) {
        std::optional<Window> window;
        m_x = XOpenDisplay(nullptr);
        if (m_x == nullptr || !wait_for_log("[FLOW] Running — about to enter run_main_loop") ||
            !(window = testing::window_of(m_x, child))) {
            ADD_FAILURE() << "the program never showed its window";
            kill(child, SIGKILL);
            return;
        }
        // The desktop entry finds its window by this class.
        XClassHint hint{};
        if (XGetClassHint(m_x, *window, &hint) != 0) {
            EXPECT_STREQ(hint.res_class, "velinor-desktop");
            XFree(hint.res_name);
            XFree(hint.res_class);
        } else {
            ADD_FAILURE() << "the window has no class";
        }

        XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
        XUnmapWindow(m_x, *window);
        XSync(m_x, False);
        EXPECT_FALSE(viewable(m_x, *window));

        second = run({});
        shown_again = wait_until([&] { return viewable(m_x, *window); }, std::chrono::seconds(10));
        activated = wait_until([&] { return activation_requested(m_x, *window); }, std::chrono::seconds(10));
        kill(child, SIGTERM);
    });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->exit_code, 0) << second->standard_error;
    EXPECT_TRUE(shown_again) << "the minimised window stayed hidden";
    EXPECT_TRUE(activated) << "the window manager was never asked to activate the window";
    EXPECT_EQ(first.exit_code, 0) << first.standard_error;
}

}  // namespace
}  // namespace crv
