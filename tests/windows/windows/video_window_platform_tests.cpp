// The platform attached to a real window on its own thread, with real
// messages: the window hook follows sizes, minimising, restoring, frame
// changes and closing; the input window follows the video window. The
// graphics device is a fake here (this system has no composition).
#include "windows/video_window_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform_abi/program_links.h"
#include "platform_abi/window_events.h"
#include "tests/windows/support/video_window.h"
#include "tests/windows/windows/fake_composition_device.h"
#include "tests/windows/windows/log_lines.h"
#include "tests/windows/windows/paint.h"

namespace crv::windows {
namespace {

namespace pa = platform_abi;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::texture_handle;

// What the platform asked of the rest of the program, one line per call.
class Journal {
public:
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_changed.notify_all();
    }
    // The lines once `awaited` is among them (or after 20 s).
    Lines wait_for(const std::string& awaited) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 20s, [&] { return std::find(m_lines.begin(), m_lines.end(), awaited) != m_lines.end(); });
        return m_lines;
    }
    Lines take() {
        std::lock_guard lock(m_mutex);
        Lines taken;
        taken.swap(m_lines);
        return taken;
    }

private:
    std::mutex m_mutex;  // guards m_lines
    std::condition_variable m_changed;
    Lines m_lines;
};

// Waits until `condition` holds, for at most 20 s.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

SIZE client_size(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class VideoWindowPlatformTest : public ::testing::Test {
protected:
    explicit VideoWindowPlatformTest(DWORD style = WS_OVERLAPPEDWINDOW) : m_video(style) {}

    void SetUp() override {
        ASSERT_NE(m_video.handle(), nullptr);
        pa::ProgramLinks links;
        links.player_window_id = [this] { return std::optional<std::int64_t>(reinterpret_cast<std::intptr_t>(m_video.handle())); };
        links.player_exists = [] { return true; };
        links.player_display_scale = [] { return 1.5; };
        links.player_window_report = [this] {
            pa::WindowStateSnapshot snapshot;
            snapshot.size_known = true;
            snapshot.logical_width = 640;
            snapshot.fullscreen = m_player_fullscreen.load();
            return snapshot;
        };
        links.set_player_flag = [this](std::string_view property, bool value) {
            m_journal.add(fmt::format("{}={}", property, value));
        };
        links.cycle_fullscreen = [this] { m_journal.add("cycle fullscreen"); };
        links.request_quit = [this] { m_journal.add("quit"); };
        pa::install_program_links(std::move(links));
        pa::install_window_visibility_action([this](bool visible) { m_journal.add(visible ? "shown" : "hidden"); });
        ASSERT_TRUE(m_platform.attach());
    }
    void TearDown() override {
        m_platform.detach();
        EXPECT_EQ(m_device->live(), 0);
    }
    // Resizes the window from this thread, as the system does for the user;
    // the window's own thread handles it and the hook sees the result.
    SIZE resize_to(int width, int height) {
        SetWindowPos(m_video.handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return client_size(m_video.handle());
    }

    testing::LogLines m_log;
    crv::testing::VideoWindow m_video;
    Journal m_journal;
    std::atomic<bool> m_player_fullscreen{false};
    std::shared_ptr<testing::FakeDeviceState> m_device = std::make_shared<testing::FakeDeviceState>();
    VideoWindowPlatform m_platform{[this](HWND) -> DeviceResult<CompositionDevice> {
        return testing::make_fake_device(m_device);
    }};
};

TEST_F(VideoWindowPlatformTest, TheInputWindowAndTheMainLayerFollowTheWindowsSize) {
    EXPECT_TRUE(m_log.wait_for("Windows DirectComposition compositor initialized"));
    EXPECT_EQ(m_platform.video_window(), m_video.handle());
    const HWND input = m_platform.input_window().window();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(GetParent(input), m_video.handle());

    const pa::LayerHandle main = m_platform.compositor().create_layer();
    const SIZE client = resize_to(700, 420);
    ASSERT_TRUE(eventually([&] {
        const SIZE covered = client_size(input);
        return covered.cx == client.cx && covered.cy == client.cy;
    })) << "the input window still covers the old size";
    // The compositor knows the new client size: the browser's frames of
    // the larger size are not shown on the main layer.
    EXPECT_TRUE(m_platform.compositor().present(main, texture_handle(client.cx + 2, client.cy)));
    EXPECT_FALSE(m_platform.compositor().present(main, texture_handle(client.cx + 3, client.cy)));
    EXPECT_FALSE(m_platform.compositor().present(main, texture_handle(800, 500)));
}

TEST_F(VideoWindowPlatformTest, MinimisingAndRestoringAreReportedOnceEach) {
    ShowWindow(m_video.handle(), SW_SHOWMINNOACTIVE);
    m_journal.wait_for("hidden");
    // A second minimised size report is no news.
    SendMessageW(m_video.handle(), WM_SIZE, SIZE_MINIMIZED, 0);
    ShowWindow(m_video.handle(), SW_RESTORE);
    EXPECT_EQ(m_journal.wait_for("shown"), (Lines{"hidden", "shown"}));
    // Restoring counts as a transition: a freeze does not outlive it.
    m_platform.compositor().freeze();
    ShowWindow(m_video.handle(), SW_SHOWMINNOACTIVE);
    ShowWindow(m_video.handle(), SW_RESTORE);
    EXPECT_TRUE(eventually([&] { return !m_platform.compositor().frozen(); }));
}

// A software-rendering browser paints CPU pixels: on the main layer they
// follow the window's size as shared textures do, and show their colour.
TEST_F(VideoWindowPlatformTest, SoftwarePaintsOfTheMainLayerFollowTheWindowsSize) {
    using testing::Paint;
    LayerCompositor& compositor = m_platform.compositor();
    const pa::LayerHandle main = compositor.create_layer();
    const SIZE large = resize_to(640, 400);
    const Paint red(large.cx, large.cy, testing::kRed);
    ASSERT_TRUE(eventually([&] {
        return !compositor.present_pixels(main, Paint(large.cx + 3, large.cy, testing::kRed).frame()) &&
               compositor.present_pixels(main, red.frame());
    })) << "the compositor never learnt the window's size";
    EXPECT_EQ(m_device->presented_by("s1"), red.bgra);

    const SIZE small = resize_to(480, 300);
    ASSERT_TRUE(eventually([&] { return !compositor.present_pixels(main, red.frame()); }))
        << "paints of the old size are still shown";
    Paint green(small.cx, small.cy, testing::kGreen);
    green.dirty = {{0, 0, 1, 1}};  // a new size is uploaded whole all the same
    ASSERT_TRUE(compositor.present_pixels(main, green.frame()));
    EXPECT_EQ(m_device->presented_by("s1"), Paint(small.cx, small.cy, testing::kGreen).bgra);
}

// The player drops its frame when it goes fullscreen by itself (its own key,
// say): the main layer is blanked then, and shows the next frame that fits.
TEST_F(VideoWindowPlatformTest, LosingTheFrameBlanksTheMainLayer) {
    const pa::LayerHandle main = m_platform.compositor().create_layer();
    const SIZE before = resize_to(640, 400);
    ASSERT_TRUE(eventually([&] { return m_platform.compositor().present(main, texture_handle(before.cx, before.cy)); }));
    m_device->take_journal();

    const LONG_PTR style = GetWindowLongPtrW(m_video.handle(), GWL_STYLE);
    SetWindowLongPtrW(m_video.handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME));
    SetWindowPos(m_video.handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE frameless = client_size(m_video.handle());
    ASSERT_TRUE(frameless.cx > before.cx || frameless.cy > before.cy) << "the frame did not go";
    ASSERT_TRUE(eventually([&] {
        const Lines journal = m_device->take_journal();
        return std::find(journal.begin(), journal.end(), "content v1 = none") != journal.end();
    })) << "the main layer kept its frame";
    EXPECT_TRUE(m_platform.compositor().present(main, texture_handle(frameless.cx, frameless.cy)));
}

// The system's close (the caption's button, Alt+F4 on the window) sends
// WM_CLOSE; the player's window stays, and the program quits in order.
TEST_F(VideoWindowPlatformTest, ClosingTheWindowAsksTheProgramToQuit) {
    PostMessageW(m_video.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(m_journal.wait_for("quit"), (Lines{"quit"}));
    EXPECT_TRUE(IsWindow(m_video.handle()));
}

// Activating the player's window (a click on its frame, Alt+Tab) focuses the
// window itself; the keys belong to the pages, so the input window takes the
// focus back each time.
TEST_F(VideoWindowPlatformTest, ActivatingTheVideoWindowGivesTheFocusBackToTheInputWindow) {
    const HWND input = m_platform.input_window().window();
    ASSERT_NE(input, nullptr);
    const DWORD video_thread = GetWindowThreadProcessId(m_video.handle(), nullptr);
    const auto focused = [&]() -> HWND {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(video_thread, &info) ? info.hwndFocus : nullptr;
    };
    ASSERT_TRUE(eventually([&] { return focused() == input; })) << "the input window starts with the focus";
    for (int activation = 0; activation < 2; ++activation) {
        SendMessageW(m_video.handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
        EXPECT_TRUE(eventually([&] { return focused() == input; })) << "activation " << activation;
    }
}

TEST_F(VideoWindowPlatformTest, DetachingEndsTheInputWindowTheHookAndEveryLayer) {
    const HWND input = m_platform.input_window().window();
    const pa::LayerHandle main = m_platform.compositor().create_layer();
    ASSERT_TRUE(m_platform.compositor().present(main, texture_handle(320, 200)));
    m_platform.detach();
    EXPECT_FALSE(IsWindow(input));
    EXPECT_EQ(m_platform.video_window(), nullptr);
    EXPECT_EQ(m_device->live(), 0);
    EXPECT_FALSE(m_platform.compositor().has_device());
    EXPECT_EQ(m_platform.compositor().create_layer(), nullptr);
    // The hook is gone: minimising is no longer reported.
    ShowWindow(m_video.handle(), SW_SHOWMINNOACTIVE);
    SendMessageW(m_video.handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_journal.take().empty());
}

TEST_F(VideoWindowPlatformTest, FullscreenRequestsGoToThePlayerAndFreezeTheMainLayer) {
    m_platform.compositor().create_layer();
    m_platform.set_fullscreen(true);
    EXPECT_EQ(m_journal.take(), (Lines{"window-minimized=false", "fullscreen=true"}));
    EXPECT_TRUE(m_platform.compositor().frozen());

    m_player_fullscreen = true;
    m_platform.set_fullscreen(true);
    EXPECT_TRUE(m_journal.take().empty()) << "already fullscreen";
    m_platform.toggle_fullscreen();
    EXPECT_EQ(m_journal.take(), (Lines{"cycle fullscreen"})) << "a normal window is not maximised after";
}

class MaximisedVideoWindowTest : public VideoWindowPlatformTest {
protected:
    MaximisedVideoWindowTest() : VideoWindowPlatformTest(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE) {}
};

TEST_F(MaximisedVideoWindowTest, AMaximisedWindowReturnsMaximisedFromFullscreen) {
    ASSERT_TRUE(IsZoomed(m_video.handle()));
    m_platform.set_fullscreen(true);
    m_player_fullscreen = true;
    m_platform.set_fullscreen(false);
    EXPECT_EQ(m_journal.take(), (Lines{"window-minimized=false", "fullscreen=true", "fullscreen=false",
                                       "window-maximized=true"}));
}

TEST(VideoWindowPlatformAttach, WithoutThePlayersWindowAttachFails) {
    testing::LogLines log;
    pa::ProgramLinks links;
    links.player_window_id = [] { return std::optional<std::int64_t>(0); };
    pa::install_program_links(links);
    int made = 0;
    VideoWindowPlatform platform([&](HWND) -> DeviceResult<CompositionDevice> {
        ++made;
        return std::string("unused");
    });
    EXPECT_FALSE(platform.attach());
    pa::install_program_links({});
    EXPECT_FALSE(platform.attach());
    EXPECT_TRUE(log.wait_for("Failed to get window-id from mpv"));
    EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace crv::windows
