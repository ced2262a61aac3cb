/*
 * Boots one real player per test suite on a private X server, attaches the platform to its window
 * and turns each input call into a line of text. Setup runs in a fixed order: display, player
 * configuration, platform table and bridge, player, event threads, then the window. If a step
 * fails, g_video_window stays zero and the SetUp of each test reports it. Recorded lines sit in
 * one list behind a mutex, because the platform may write them while a test reads, and tests poll
 * that list with a time limit. Teardown undoes the setup with the display last.
 */
#include "live_player.h"

#include <fmt/format.h>

#include <mutex>
#include <thread>

#include "../../unit/mpv/media_fixture.h"
#include "app/program_links.h"
#include "linux/player_window_x11.h"
#include "linux/x11_connection.h"
#include "mpv/mpv.h"
#include "platform_abi/browser_bridge.h"
#include "platform_abi/native_platform.h"
#include "platform_abi/platform.h"
#include "tests/support/xvfb_display.h"

#include <X11/Xutil.h>

namespace crv::linux_platform::testing {

namespace pa = platform_abi;

namespace {

std::mutex g_lines_mutex;  // guards g_lines
std::vector<std::string> g_lines;

const char* button_name(pa::MouseButton button) {
    switch (button) {
        case pa::MouseButton::Left:
            return "left";
        case pa::MouseButton::Middle:
            return "middle";
        case pa::MouseButton::Right:
            return "right";
    }
    return "?";
}

// The entries are matched to the bridge's members by position, so their order matters. Tests
// compare the text exactly, and a change of format here has to be made in their expected lines
// too.
const pa::BrowserBridge kRecordingBridge{
    [](const pa::KeyEvent& event) {
        if (event.kind == pa::KeyEventKind::Char) {
            BridgeRecorder::record(fmt::format("char {:#x} mods={} sys={}", static_cast<unsigned>(event.character),
                                               event.modifiers, event.is_system_key ? 1 : 0));
            return;
        }
        // Kinds other than Char and RawKeyDown are written as "up".
        BridgeRecorder::record(fmt::format("key {} {:#x} mods={} sys={}",
                                           event.kind == pa::KeyEventKind::RawKeyDown ? "raw" : "up",
                                           event.windows_key_code, event.modifiers, event.is_system_key ? 1 : 0));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t modifiers, pa::MouseButton button, bool up,
       std::int32_t count) {
        BridgeRecorder::record(fmt::format("click {} {} {},{} count={} mods={}", button_name(button),
                                           up ? "up" : "down", x, y, count, modifiers));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t modifiers, bool leave) {
        BridgeRecorder::record(leave ? std::string("leave") : fmt::format("move {},{} mods={}", x, y, modifiers));
    },
    [](std::int32_t x, std::int32_t y, std::uint32_t, std::int32_t dx, std::int32_t dy) {
        // The modifiers are left out of wheel lines, so tests cannot check them there.
        BridgeRecorder::record(fmt::format("wheel {},{} {},{}", x, y, dx, dy));
    },
    [](bool focused) { BridgeRecorder::record(fmt::format("focus {}", focused ? 1 : 0)); },
    [](bool forward) { BridgeRecorder::record(forward ? "navigate forward" : "navigate back"); },
    [] {},
};

crv::testing::XvfbDisplay* g_display = nullptr;
// Zero means that there is no usable window.
unsigned long g_video_window = 0;

}  // namespace

void BridgeRecorder::clear() {
    const std::lock_guard lock(g_lines_mutex);
    g_lines.clear();
}

std::vector<std::string> BridgeRecorder::lines() {
    const std::lock_guard lock(g_lines_mutex);
    // Returns a copy made under the lock, so callers can search it while new lines arrive.
    return g_lines;
}

void BridgeRecorder::record(std::string line) {
    const std::lock_guard lock(g_lines_mutex);
    g_lines.push_back(std::move(line));
}

bool BridgeRecorder::wait_for(const std::string& line) {
    // Lines recorded before the call count as well. To wait for a repeat of a line, call clear()
    // first.
    return wait_until([&] {
        const std::vector<std::string> seen = lines();
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    });
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return mpv::testing::wait_until(done, limit);
}

// GoogleTest runs this once before the suite's first test. The early returns leave g_video_window
// at zero, which fails the tests in SetUp instead of letting them run without a player.
void LivePlayer::SetUpTestSuite() {
    g_display = new crv::testing::XvfbDisplay();
    if (g_display->name().empty()) {
        return;
    }
    // The software renderer blends the overlays' premultiplied alpha exactly;
    // the plain X11 output adds translucent overlays onto what is below.
    mpv::testing::use_mpv_home("vo=gpu\ngpu-sw=yes\nao=null\n");
    // The platform table and the bridge last for the whole process, so a second suite in the same
    // program finds them installed and skips this step.
    if (!pa::installed()) {
        pa::install(pa::native_platform_table());
        pa::install_browser_bridge(kRecordingBridge);
    }
    // The platform reaches the player through the program's own links.
    app::install_program_links();
    mpv::BootParams params;
    params.window_kind = pa::kDisplayServerX11;
    params.geometry = "320x240+0+0";
    params.has_position = true;
    if (mpv::boot_player(params) != 0 || !mpv::observe_player_properties(params.window_kind)) {
        return;
    }
    mpv::finish_player_setup();
    mpv::start_playback_coordinator();
    mpv::start_player_event_thread();
    // The player creates its window on its own time. Both its geometry and the window itself must
    // be ready before the window is looked up and attached.
    if (!wait_until([] { return mpv::player_state().geometry().valid && player_window_ready(); })) {
        return;
    }
    const DisplayConnection display = open_display();
    g_video_window = find_player_window(display.get()).value_or(0);
    // A window that was found but could not be attached is treated like a missing one.
    if (!pa::get().attach_video_window()) {
        g_video_window = 0;
    }
}

// The platform lets go of the window before the player that owns it is destroyed, and the threads
// that use the player stop before it goes. The X server is deleted last because the player still
// needs it while shutting down.
void LivePlayer::TearDownTestSuite() {
    pa::get().detach_video_window();
    mpv::stop_player_event_thread();
    mpv::stop_playback_coordinator();
    mpv::destroy_player();
    delete g_display;
    g_display = nullptr;
    g_video_window = 0;
}

// Lines left by an earlier test are dropped, so each test starts with an empty list.
void LivePlayer::SetUp() {
    ASSERT_NE(g_video_window, 0UL) << "no player window to attach to";
    BridgeRecorder::clear();
}

std::uint32_t LivePlayer::pixel_at(int x, int y) {
    const DisplayConnection display = open_display();
    XImage* image = XGetImage(display.get(), g_video_window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        // Real results are masked to 24 bits, so this value can never be mistaken for a pixel, not
        // even a white one (0xFFFFFF).
        return 0xFFFFFFFF;  // no colour the tests expect
    }
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

unsigned long LivePlayer::video_window() { return g_video_window; }

}  // namespace crv::linux_platform::testing
