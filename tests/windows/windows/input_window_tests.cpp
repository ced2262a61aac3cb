// The input window with real messages posted to it on its own thread, over a
// stand-in for the player's window that runs its own message loop.
#include "windows/input_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/windows/support/video_window.h"

namespace crv::windows {
namespace {

namespace abi = platform_abi;
using namespace std::chrono_literals;

// What reached the outside of the input window, one line per call.
struct Journal {
    std::mutex mutex;  // guards lines
    std::condition_variable changed;
    std::vector<std::string> lines;

    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        changed.notify_all();
    }
    // The lines without focus changes, once `awaited` has come `times` times.
    std::vector<std::string> wait_until(const std::string& awaited, int times = 1) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return std::count(lines.begin(), lines.end(), awaited) >= times; });
        return without_focus();
    }
    // The lines without focus changes, once there are `count` of them.
    std::vector<std::string> wait_for_lines(std::size_t count) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return without_focus().size() >= count; });
        return without_focus();
    }
    // Focus comes and goes with the window manager's moves; these tests
    // look at input.
    std::vector<std::string> without_focus() const {
        std::vector<std::string> seen;
        for (const std::string& line : lines) {
            if (!line.starts_with("focus")) {
                seen.push_back(line);
            }
        }
        return seen;
    }
};

Journal g_journal;
std::array<std::atomic<SHORT>, 256> g_keys{};
std::atomic<bool> g_playing{false};
std::atomic<bool> g_bridge_installed{true};

const abi::BrowserBridge kRecordingBridge{
    [](const abi::KeyEvent& e) {
        g_journal.add(fmt::format("key {} vk={} native={:#x} sys={} mods={} char={}", static_cast<int>(e.kind),
                                  e.windows_key_code, static_cast<std::uint32_t>(e.native_key_code),
                                  e.is_system_key, e.modifiers,
                                  static_cast<int>(e.character)));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t mods, abi::MouseButton button, bool up, std::int32_t count) {
        g_journal.add(fmt::format("click {},{} mods={} button={} up={} count={}", x, y, mods,
                                  static_cast<int>(button), up, count));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t mods, bool leave) {
        g_journal.add(fmt::format("move {},{} mods={} leave={}", x, y, mods, leave));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t mods, std::int32_t dx, std::int32_t dy) {
        g_journal.add(fmt::format("wheel {},{} mods={} dx={} dy={}", x, y, mods, dx, dy));
    },
    [](bool focused) { g_journal.add(fmt::format("focus {}", focused)); },
    [](bool forward) { g_journal.add(fmt::format("navigate forward={}", forward)); },
    [] {},
};

// Presses of any age continue a series here, so the counts do not depend on
// how fast the test runs; the time rule is the counter's own.
const InputWindowLinks kLinks{
    [] { return g_bridge_installed ? &kRecordingBridge : nullptr; },
    [](int key) { return g_keys[static_cast<std::size_t>(key) & 0xFF].load(); },
    [] { return abi::ClickLimits{std::numeric_limits<std::uint64_t>::max(), 4, 4}; },
    [] { return g_playing.load(); },
    [] { g_journal.add("quit"); },
    [] { g_journal.add("fullscreen"); },
};

class InputWindowTest : public ::testing::Test {
protected:
    explicit InputWindowTest(DWORD video_style = WS_OVERLAPPEDWINDOW) : m_video(video_style) {}
    void SetUp() override {
        ASSERT_NE(m_video.handle(), nullptr);
        ASSERT_TRUE(m_input.start(m_video.handle()));
    }
    void post(UINT message, WPARAM wparam, LPARAM lparam) {
        ASSERT_TRUE(PostMessageW(m_input.window(), message, wparam, lparam));
    }
    // Posted last: when it has arrived, everything posted before has been handled.
    std::vector<std::string> finish() {
        post(WM_KEYDOWN, VK_F24, 0);
        return g_journal.wait_until(kMarker);
    }
    // The next `count` lines after those already taken.
    std::vector<std::string> next(std::size_t count) {
        std::vector<std::string> lines = g_journal.wait_for_lines(m_taken + count);
        if (lines.size() < m_taken + count) {
            return lines;
        }
        std::vector<std::string> taken(lines.begin() + static_cast<std::ptrdiff_t>(m_taken),
                                       lines.begin() + static_cast<std::ptrdiff_t>(m_taken + count));
        m_taken += count;
        return taken;
    }
    // Nothing reached the bridge since the last line taken.
    void expect_marker() {
        post(WM_KEYDOWN, VK_F24, 0);
        EXPECT_EQ(next(1), std::vector<std::string>{kMarker});
    }
    static constexpr const char* kMarker = "key 0 vk=135 native=0x0 sys=false mods=0 char=0";
    std::size_t m_taken = 0;
    crv::testing::VideoWindow m_video;
    InputWindow m_input{kLinks};
};

TEST_F(InputWindowTest, CoversTheVideoWindowsClientAreaAsAChild) {
    const HWND input = m_input.window();
    wchar_t class_name[64] = {};
    GetClassNameW(input, class_name, 64);
    EXPECT_EQ(std::wstring(class_name), L"CorvantaCefInput");
    EXPECT_EQ(GetParent(input), m_video.handle());
    EXPECT_TRUE(GetWindowLongW(input, GWL_STYLE) & WS_CHILD);
    RECT video{};
    RECT covered{};
    GetClientRect(m_video.handle(), &video);
    GetClientRect(input, &covered);
    EXPECT_EQ(covered.right, video.right);
    EXPECT_EQ(covered.bottom, video.bottom);
    EXPECT_NE(GetWindowThreadProcessId(input, nullptr), GetWindowThreadProcessId(m_video.handle(), nullptr));

    m_input.stop();
    EXPECT_EQ(m_input.window(), nullptr);
    EXPECT_FALSE(IsWindow(input));
    WNDCLASSEXW unregistered{};
    unregistered.cbSize = sizeof unregistered;
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"CorvantaCefInput", &unregistered));
}

// One message at a time, each answer awaited: the message loop translates a
// posted letter key into a character of its own, queued behind whatever was
// posted before, so only this order is fixed.
TEST_F(InputWindowTest, PostedKeysReachTheBridgeOrBecomeQuitAndFullscreen) {
    const auto expect = [&](UINT message, WPARAM wparam, LPARAM lparam, std::vector<std::string> lines) {
        post(message, wparam, lparam);
        EXPECT_EQ(next(lines.size()), lines);
    };
    expect(WM_KEYDOWN, VK_LEFT, 0x014B0001, {"key 0 vk=37 native=0x14b0001 sys=false mods=0 char=0"});
    expect(WM_KEYDOWN, 'A', 0x001E0001,
           {"key 0 vk=65 native=0x1e0001 sys=false mods=0 char=0", "key 3 vk=97 native=0x1e0001 sys=false mods=0 char=97"});
    expect(WM_KEYUP, 'A', 0xC01E0001, {"key 2 vk=65 native=0xc01e0001 sys=false mods=0 char=0"});
    expect(WM_KEYDOWN, VK_BROWSER_BACK, 0, {"navigate forward=false"});
    post(WM_KEYUP, VK_BROWSER_BACK, 0);
    post(WM_CHAR, 0, 0);
    expect_marker();

    // While a video plays, F and F11 switch fullscreen and the page gets
    // neither the key nor its character.
    g_playing = true;
    expect(WM_KEYDOWN, 'F', 0x00210001, {"fullscreen"});
    expect_marker();
    expect(WM_KEYDOWN, VK_F11, 0x00570001, {"fullscreen"});
    g_playing = false;
    expect(WM_KEYDOWN, 'F', 0x00210001,
           {"key 0 vk=70 native=0x210001 sys=false mods=0 char=0", "key 3 vk=102 native=0x210001 sys=false mods=0 char=102"});

    // Each Alt+F4 asks for quitting and never reaches the page; that the
    // program quits once is the quit request's own rule.
    g_keys[VK_MENU] = static_cast<SHORT>(0x8000);
    expect(WM_SYSKEYDOWN, VK_F4, 0x203E0001, {"quit"});
    expect(WM_SYSKEYDOWN, VK_F4, 0x203E0001, {"quit"});
    g_keys[VK_MENU] = 0;
    expect_marker();
}

TEST_F(InputWindowTest, PostedMouseMessagesReachTheBridgeInClientCoordinates) {
    post(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(10, 20));
    post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    post(WM_LBUTTONUP, 0, MAKELPARAM(11, 21));
    post(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(-5, 300));
    POINT screen{30, 40};
    ClientToScreen(m_input.window(), &screen);
    post(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
    post(WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
    post(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), 0);
    post(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0);
    post(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_BACKWARD));
    post(WM_MOUSELEAVE, 0, 0);
    const std::vector<std::string> expected{
        "move 10,20 mods=2 leave=false",
        "click 10,20 mods=16 button=0 up=false count=1",
        "click 11,21 mods=0 button=0 up=true count=1",
        "click -5,300 mods=68 button=2 up=false count=1",
        "wheel 30,40 mods=0 dx=0 dy=120",
        "wheel 30,40 mods=0 dx=-120 dy=0",
        "navigate forward=true",
        "navigate forward=false",
        "move -1,-1 mods=0 leave=true",
        kMarker,
    };
    EXPECT_EQ(finish(), expected);
}

// The pointer really moves here, over a window that is shown.
class ShownInputWindowTest : public InputWindowTest {
protected:
    ShownInputWindowTest() : InputWindowTest(WS_OVERLAPPEDWINDOW | WS_VISIBLE) {}
};

// The system reports the pointer leaving only when asked, and forgets the
// request once it has reported it: every entry asks again.
TEST_F(ShownInputWindowTest, ThePointerLeavingIsReportedAfterEveryEntry) {
    RECT video{};
    GetWindowRect(m_video.handle(), &video);
    const std::string left = "move -1,-1 mods=0 leave=true";
    for (int entry = 1; entry <= 2; ++entry) {
        // Each entry at a point of its own, so its move is told apart.
        POINT inside{100 + entry, 100};
        ClientToScreen(m_input.window(), &inside);
        SetCursorPos(inside.x, inside.y);
        post(WM_MOUSEMOVE, 0, MAKELPARAM(100 + entry, 100));
        g_journal.wait_until(fmt::format("move {},100 mods=0 leave=false", 100 + entry));
        SetCursorPos(video.right + 20, video.bottom + 20);
        const std::vector<std::string> lines = g_journal.wait_until(left, entry);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), left), entry);
    }
}

TEST_F(InputWindowTest, QuickPressesInOnePlaceCountAsDoubleAndTripleClicks) {
    const auto press = [&](UINT down, UINT up, WPARAM button, int x, int y) {
        post(down, button, MAKELPARAM(x, y));
        post(up, 0, MAKELPARAM(x, y));
    };
    post(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));  // a release whose press was outside
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20);
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 14, 16);
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20);
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20);  // a fourth press starts again
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 10, 20);  // another button
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 10, 20);
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 15, 20);  // too far from the last
    const std::vector<std::string> expected{
        "click 3,3 mods=0 button=0 up=true count=1",
        "click 10,20 mods=16 button=0 up=false count=1",
        "click 10,20 mods=0 button=0 up=true count=1",
        "click 14,16 mods=16 button=0 up=false count=2",
        "click 14,16 mods=0 button=0 up=true count=2",
        "click 10,20 mods=16 button=0 up=false count=3",
        "click 10,20 mods=0 button=0 up=true count=3",
        "click 10,20 mods=16 button=0 up=false count=1",
        "click 10,20 mods=0 button=0 up=true count=1",
        "click 10,20 mods=64 button=2 up=false count=1",
        "click 10,20 mods=0 button=2 up=true count=1",
        "click 10,20 mods=16 button=0 up=false count=1",
        "click 10,20 mods=0 button=0 up=true count=1",
        "click 15,20 mods=16 button=0 up=false count=1",
        "click 15,20 mods=0 button=0 up=true count=1",
    };
    EXPECT_EQ(next(expected.size()), expected);
}

// The program's limits are the user's double-click settings.
TEST(SystemClickLimits, FollowTheDoubleClickTimeAndRectangle) {
    const UINT before = GetDoubleClickTime();
    ASSERT_TRUE(SetDoubleClickTime(730));
    const abi::ClickLimits limits = system_click_limits();
    SetDoubleClickTime(before);
    EXPECT_EQ(limits.interval_ms, 730U);
    EXPECT_EQ(limits.slop_x, GetSystemMetrics(SM_CXDOUBLECLK) / 2);
    EXPECT_EQ(limits.slop_y, GetSystemMetrics(SM_CYDOUBLECLK) / 2);
}

// Sent messages get the answers the system expects from the window.
TEST_F(InputWindowTest, AnswersSentMessages) {
    const auto send = [&](UINT message, WPARAM wparam, LPARAM lparam) {
        DWORD_PTR result = 0;
        EXPECT_TRUE(SendMessageTimeoutW(m_input.window(), message, wparam, lparam, SMTO_NORMAL, 20'000, &result));
        return result;
    };
    EXPECT_EQ(send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 0), static_cast<DWORD_PTR>(TRUE));
    EXPECT_EQ(send(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_FORWARD)), static_cast<DWORD_PTR>(TRUE));
    m_input.set_cursor(37);
    EXPECT_EQ(send(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_input.window()), HTCLIENT),
              static_cast<DWORD_PTR>(TRUE));
    EXPECT_EQ(send(WM_KEYDOWN, 'B', 0), 0U);
}

// Before the run installs the bridge, input is dropped, not queued.
TEST_F(InputWindowTest, WithoutABridgeInputIsDropped) {
    g_bridge_installed = false;
    post(WM_KEYDOWN, VK_LEFT, 0);
    post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    // Quitting needs no bridge: once it is asked for, the input before it
    // has been handled.
    g_keys[VK_MENU] = static_cast<SHORT>(0x8000);
    post(WM_SYSKEYDOWN, VK_F4, 0);
    g_journal.wait_until("quit");
    g_keys[VK_MENU] = 0;
    g_bridge_installed = true;
    const std::vector<std::string> expected{"quit", kMarker};
    EXPECT_EQ(finish(), expected);
}

}  // namespace
}  // namespace crv::windows
