// The input window over the real player's window: X events sent to it reach
// the browser bridge, the window follows the player's window, and the window
// manager's move and resize requests name the player's window.
#include "live_player.h"  // GoogleTest before X11, whose macros clash with it

#include <poll.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "linux/input_window.h"
#include "linux/move_resize.h"
#include "linux/x11_connection.h"
#include "mpv/coordinator.h"
#include "mpv/player_state.h"
#include "platform_abi/platform.h"
#include "platform_abi/window_events.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace crv::linux_platform::testing {
namespace {

namespace pa = platform_abi;

// Fixture that plays the part of another X client. Its own connection sends hand-made events to
// the input window and watches the results, while the recording bridge collects what the platform
// made of them. The player and its window are shared by the whole suite, so a test that changes
// them has to put them back.
class Input : public LivePlayer {
protected:
    void SetUp() override {
        LivePlayer::SetUp();
        display = open_display();
        ASSERT_TRUE(display);
        // The input window may appear later than the attach call returns, so its id is polled. The
        // assignment inside the condition leaves the id in `input` for the helpers.
        ASSERT_TRUE(wait_until([&] { return (input = input_window().window()) != 0; }));
    }

    // Sends one key event. X events carry keycodes, not symbols, so `keysym` picks the physical
    // key and `state` says which modifiers are held: "!" is sent as XK_1 with ShiftMask. The
    // timestamp rises by one per event, starting at 1001.
    void key(int type, KeySym keysym, unsigned int state) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = input;
        event.xkey.root = DefaultRootWindow(display.get());
        event.xkey.time = ++time;
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(display.get(), keysym);
        event.xkey.same_screen = True;
        send(event);
    }
    void press_and_release(KeySym keysym, unsigned int state = 0) {
        key(KeyPress, keysym, state);
        key(KeyRelease, keysym, state);
    }
    // Sends one button event. The caller gives the time and position because click counting
    // depends on them. As in real X events, `state` describes the moment before the event, so a
    // release of the left button carries Button1Mask and its press does not.
    void button(int type, unsigned int number, int x, int y, unsigned long at, unsigned int state = 0) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = input;
        event.xbutton.root = DefaultRootWindow(display.get());
        event.xbutton.time = at;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.state = state;
        event.xbutton.button = number;
        event.xbutton.same_screen = True;
        send(event);
    }
    // With an empty event mask the X server delivers the event to the client that created the
    // window, whatever that client has selected. The flush is needed because Xlib otherwise keeps
    // the request in its output buffer while the test waits.
    void send(XEvent& event) {
        XSendEvent(display.get(), input, False, 0, &event);
        XFlush(display.get());
    }

    // What reached the bridge apart from focus changes, which the input
    // window's own start may add at any moment of the first test.
    static std::vector<std::string> lines_without_focus() {
        // This is a copy, so erasing from it leaves the recorder's own list whole.
        std::vector<std::string> lines = BridgeRecorder::lines();
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("focus"); });
        return lines;
    }

    DisplayConnection display;
    Window input = 0;
    unsigned long time = 1000;
};

// Each press gives a raw key line and, if the key types something, a char line; the release gives
// an up line. The key code names the key and ignores case, so XK_a gives 0x41 while its text is
// 0x61.
TEST_F(Input, KeysArriveAsKeyCodesWithTheLayoutsText) {
    press_and_release(XK_a);
    ASSERT_TRUE(BridgeRecorder::wait_for("key up 0x41 mods=0 sys=0"));
    // Shift+1 is the "1" key with the text "!".
    press_and_release(XK_1, ShiftMask);
    ASSERT_TRUE(BridgeRecorder::wait_for("key up 0x31 mods=2 sys=0"));
    // Enter types a carriage return; Delete types nothing.
    press_and_release(XK_Return);
    press_and_release(XK_Delete);
    // Alt makes it a system key.
    key(KeyPress, XK_x, Mod1Mask);
    // Delete types nothing, so its up line is the last sign that it was handled.
    ASSERT_TRUE(BridgeRecorder::wait_for("key up 0x2e mods=0 sys=0"));
    ASSERT_TRUE(BridgeRecorder::wait_for("char 0x78 mods=8 sys=1"));
    // The whole list is compared, so a missing, extra or misplaced line fails. X ends without an
    // up line because only its press was sent.
    const std::vector<std::string> expected{
        "key raw 0x41 mods=0 sys=0",
        "char 0x61 mods=0 sys=0",
        "key up 0x41 mods=0 sys=0",
        "key raw 0x31 mods=2 sys=0",
        "char 0x21 mods=2 sys=0",
        "key up 0x31 mods=2 sys=0",
        "key raw 0xd mods=0 sys=0",
        "char 0xd mods=0 sys=0",
        "key up 0xd mods=0 sys=0",
        "key raw 0x2e mods=0 sys=0",
        "key up 0x2e mods=0 sys=0",
        "key raw 0x58 mods=8 sys=1",
        "char 0x78 mods=8 sys=1",
    };
    EXPECT_EQ(lines_without_focus(), expected);
}

TEST_F(Input, MouseButtonsCountClicksAndWheelAndSideButtonsAreTheirOwn) {
    // The second press comes 200 ms after the first and one pixel away, which still counts as the
    // same spot, so both of its lines say count=2.
    button(ButtonPress, Button1, 10, 20, 5000);
    button(ButtonRelease, Button1, 10, 20, 5050, Button1Mask);
    button(ButtonPress, Button1, 11, 21, 5200);  // a double click
    button(ButtonRelease, Button1, 11, 21, 5250, Button1Mask);
    // Another button starts a new count at 1. Its modifiers are 66: 64 for the right button now
    // held plus 2 for Shift.
    button(ButtonPress, Button3, 11, 21, 5300, ShiftMask);
    // X reports wheel steps as presses of buttons 4 to 7. Each press becomes one step of 120,
    // vertical for 4 and 5 and horizontal for 6 and 7; the release of button 4 must add no line.
    button(ButtonPress, Button4, 30, 40, 6000);
    button(ButtonRelease, Button4, 30, 40, 6001);
    button(ButtonPress, Button5, 30, 40, 6002);
    button(ButtonPress, 6, 30, 40, 6003);
    button(ButtonPress, 7, 30, 40, 6004);
    button(ButtonPress, 8, 30, 40, 6005);
    button(ButtonRelease, 8, 30, 40, 6006);
    button(ButtonPress, 9, 30, 40, 6007);
    // Events from one connection arrive in order, so once the last one is recorded the earlier
    // ones have been handled too.
    ASSERT_TRUE(BridgeRecorder::wait_for("navigate forward"));
    // The modifiers describe the state after the event: 16 while the left button is down, and 0 on
    // its release although the event still carried Button1Mask.
    const std::vector<std::string> expected{
        "click left down 10,20 count=1 mods=16",
        "click left up 10,20 count=1 mods=0",
        "click left down 11,21 count=2 mods=16",
        "click left up 11,21 count=2 mods=0",
        "click right down 11,21 count=1 mods=66",
        "wheel 30,40 0,120",
        "wheel 30,40 0,-120",
        "wheel 30,40 -120,0",
        "wheel 30,40 120,0",
        "navigate back",
        "navigate forward",
    };
    EXPECT_EQ(lines_without_focus(), expected);
}

TEST_F(Input, PointerMovesLeavesAndKeyboardFocusReachTheBrowser) {
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = input;
    motion.xmotion.x = 30;
    motion.xmotion.y = 40;
    motion.xmotion.state = ControlMask;
    send(motion);
    XEvent leave{};
    leave.xcrossing.type = LeaveNotify;
    leave.xcrossing.window = input;
    // NotifyNormal marks an ordinary crossing, as opposed to one caused by a pointer grab.
    leave.xcrossing.mode = NotifyNormal;
    send(leave);
    ASSERT_TRUE(BridgeRecorder::wait_for("leave"));
    EXPECT_EQ(lines_without_focus(), (std::vector<std::string>{"move 30,40 mods=4", "leave"}));

    // Real focus changes made by another client.
    BridgeRecorder::clear();
    XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(display.get());
    ASSERT_TRUE(BridgeRecorder::wait_for("focus 0"));
    XSetInputFocus(display.get(), input, RevertToParent, CurrentTime);
    XFlush(display.get());
    ASSERT_TRUE(BridgeRecorder::wait_for("focus 1"));
    // Focusing the player's window hands the keyboard on to the input window.
    XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSetInputFocus(display.get(), video_window(), RevertToParent, CurrentTime);
    XFlush(display.get());
    // The server is asked directly, because the "focus 1" line recorded above would satisfy
    // another wait_for at once.
    ASSERT_TRUE(wait_until([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display.get(), &focus, &revert);
        return focus == input;
    }));
}

TEST_F(Input, FAndF11SwitchFullscreenOnlyWhileAVideoIsUnderway) {
    // These events take the player state to a loaded video without playing a file. They are
    // handled asynchronously, so the test waits for the snapshot before it presses a key.
    mpv::post_player_event(mpv::event::LoadRequested{"video-item"});
    mpv::ItemMetadata metadata;
    metadata.media_kind = mpv::MediaKind::Video;
    mpv::post_player_event(mpv::event::Metadata{metadata});
    mpv::post_player_event(mpv::event::FileLoaded{});
    ASSERT_TRUE(wait_until([] {
        const mpv::StateBlock state = mpv::playback_snapshot();
        return state.active && state.media_kind == mpv::MediaKind::Video;
    }));

    key(KeyPress, XK_f, 0);
    ASSERT_TRUE(wait_until([] { return mpv::player_state().fullscreen.load(); }));
    key(KeyPress, XK_F11, 0);
    ASSERT_TRUE(wait_until([] { return !mpv::player_state().fullscreen.load(); }));
    // A key used as a shortcut must not reach the page as well, so neither a raw nor a char line
    // may have been recorded for F or F11.
    for (const std::string& line : BridgeRecorder::lines()) {
        EXPECT_EQ(line.find("raw"), std::string::npos) << line;
        EXPECT_EQ(line.find("char"), std::string::npos) << line;
    }

    // Once the video ended, the letter is typed into the page.
    mpv::post_player_event(mpv::event::EndOfFile{});
    ASSERT_TRUE(wait_until([] { return !mpv::playback_snapshot().active; }));
    key(KeyPress, XK_f, 0);
    ASSERT_TRUE(BridgeRecorder::wait_for("char 0x66 mods=0 sys=0"));
    EXPECT_FALSE(mpv::player_state().fullscreen.load());
}

TEST_F(Input, TheInputWindowFollowsThePlayersWindowAndReportsMinimiseAndRestore) {
    // The action's lambda captures nothing, so what it writes to must be static. The mutex is
    // there because the action may run on a thread other than the test's.
    static std::vector<std::string>* visibility = new std::vector<std::string>();
    static std::mutex visibility_mutex;
    pa::install_window_visibility_action([](bool visible) {
        const std::lock_guard lock(visibility_mutex);
        visibility->push_back(visible ? "shown" : "hidden");
    });
    const auto reports = [] {
        const std::lock_guard lock(visibility_mutex);
        return *visibility;
    };
    // Asks the server for the current size instead of relying on cached values.
    const auto size_of = [&](Window window) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(display.get(), window, &root, &x, &y, &width, &height, &border, &depth);
        return std::pair{width, height};
    };
    // The player's window may still be settling from an earlier test.
    ASSERT_TRUE(wait_until([&] { return size_of(input) == size_of(video_window()); }));
    // Read only after both windows agree, since this size is the base for the resize and is
    // restored at the end. From 320 × 240 the resize below would go to 400 × 300.
    const std::pair<unsigned int, unsigned int> original = size_of(video_window());
    XResizeWindow(display.get(), video_window(), original.first + 80, original.second + 60);
    XFlush(display.get());
    EXPECT_TRUE(wait_until([&] { return size_of(input) == std::pair{original.first + 80, original.second + 60}; }));

    XUnmapWindow(display.get(), video_window());
    XFlush(display.get());
    // The whole list is compared, so a repeated "hidden" would make the next wait fail.
    ASSERT_TRUE(wait_until([&] { return reports() == std::vector<std::string>{"hidden"}; }));
    XMapWindow(display.get(), video_window());
    XFlush(display.get());
    ASSERT_TRUE(wait_until([&] { return reports() == std::vector<std::string>{"hidden", "shown"}; }));
    // Removed before the test ends so that later window changes are no longer recorded.
    pa::install_window_visibility_action({});

    XResizeWindow(display.get(), video_window(), original.first, original.second);
    XFlush(display.get());
    EXPECT_TRUE(wait_until([&] { return size_of(input) == original; }));
}

// The next _NET_WM_MOVERESIZE request seen on the root window.
std::optional<XClientMessageEvent> next_move_resize(Display* display) {
    const Atom request = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    std::optional<XClientMessageEvent> found;
    wait_until([&] {
        // XNextEvent blocks on an empty queue, which would defeat the time limit, so it is called
        // only when something is pending.
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == request) {
                found = event.xclient;
                return true;
            }
        }
        // Sleeps until the connection has data or 50 ms have passed, then returns false so that
        // wait_until can check its limit.
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, 50);
        return false;
    });
    return found;
}

TEST_F(Input, MoveAndResizeAskTheWindowManagerForThePlayersWindow) {
    // Window manager requests are sent to the root window as client messages, and selecting this
    // mask there lets the test see them without being the window manager.
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    // The selection must be in force at the server before the platform sends its request over
    // another connection, or the message would be missed.
    XSync(display.get(), False);
    const pa::PlatformTable& platform = pa::get();

    platform.window_start_resize(kEdgeBottom | kEdgeRight);
    std::optional<XClientMessageEvent> message = next_move_resize(display.get());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->window, video_window());
    // In the window manager protocol, item 2 is the direction, where 4 is the bottom right corner;
    // item 3 is the button held, and item 4 is the source, where 1 is an ordinary application.
    EXPECT_EQ(message->data.l[2], 4);
    EXPECT_EQ(message->data.l[3], Button1);
    EXPECT_EQ(message->data.l[4], 1);

    // Opposite edges make no request: the next one is the move.
    platform.window_start_resize(kEdgeLeft | kEdgeRight);
    platform.window_start_move();
    message = next_move_resize(display.get());
    ASSERT_TRUE(message);
    // Had the opposite edges produced a request, it would have been queued first and its direction
    // would differ here.
    EXPECT_EQ(message->data.l[2], kMoveDirection);
}

}  // namespace
}  // namespace crv::linux_platform::testing
