/*
 * Attaches to the player's window, turns the messages seen there into focus, resize, visibility
 * and quit actions, and carries out fullscreen and caption changes. Attaching records the window,
 * makes the device, then installs the hook and starts the input window; from then on hook messages
 * drive the compositor and the input window. Fullscreen changes are planned from the current facts
 * and sent to the player as requests. What both paths need to remember sits in one record under
 * m_mutex, and decisions are copied out of the lock before the compositor is called.
 */
#include "windows/video_window_platform.h"

#include <dwmapi.h>

#include <atomic>
#include <cmath>

#include "logging/logging.h"
#include "platform_abi/browser_bridge.h"
#include "platform_abi/fullscreen_plan.h"
#include "platform_abi/program_links.h"
#include "platform_abi/window_events.h"
#include "windows/dwm_values.h"
#include "windows/placement.h"

namespace crv::windows {

namespace pa = platform_abi;

namespace {

// The attached platform, for the input window's links (plain functions).
std::atomic<VideoWindowPlatform*> g_attached{nullptr};

// True only when both the caption and the sizing border are gone; a window that keeps either one
// counts as framed.
bool frameless_style(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & (WS_CAPTION | WS_THICKFRAME)) == 0;
}

// Program links are fetched anew at each call and tested before use, so a link that is not set is
// skipped. The fullscreen toggle does nothing while no platform is attached.
const InputWindowLinks kInputLinks{
    pa::browser_bridge,
    GetKeyState,
    system_click_limits,
    [] {
        const pa::ProgramLinks links = pa::program_links();
        return links.video_playing && links.video_playing();
    },
    [] {
        const pa::ProgramLinks links = pa::program_links();
        if (links.request_quit) {
            links.request_quit();
        }
    },
    [] {
        if (VideoWindowPlatform* const platform = g_attached.load()) {
            platform->toggle_fullscreen();
        }
    },
};

// 96 DPI is scale 1, so 144 DPI gives 1.5.
float system_scale() {
    const UINT dpi = GetDpiForSystem();
    return dpi == 0 ? 1.0F : static_cast<float>(dpi) / 96.0F;
}

}  // namespace

// The compositor's callback uses m_mutex and m_scale, which are constructed after m_compositor, so
// it must not be called before this constructor has finished.
VideoWindowPlatform::VideoWindowPlatform(DeviceMaker make_device)
    : m_make_device(std::move(make_device)),
      m_compositor([this] { return current_display_scale(); }),
      m_input(kInputLinks) {}

HWND VideoWindowPlatform::video_window() const {
    std::lock_guard lock(m_mutex);
    return m_window;
}

// A failure part way leaves the earlier steps in place, such as the recorded window, until detach
// runs.
bool VideoWindowPlatform::attach() {
    const pa::ProgramLinks links = pa::program_links();
    const std::optional<std::int64_t> id = links.player_window_id ? links.player_window_id() : std::nullopt;
    if (!id || *id == 0) {
        CRV_ERROR("crv_windows::platform", "Failed to get window-id from mpv");
        return false;
    }
    const HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(*id));
    {
        std::lock_guard lock(m_mutex);
        m_window = window;
    }
    // Called for its side effect: a scale reported by the player is stored in m_scale before the
    // device is made.
    current_display_scale();

    // The whole client area becomes glass, so the layers' transparent
    // pixels show the video beneath.
    const MARGINS glass{-1, -1, -1, -1};
    DwmExtendFrameIntoClientArea(window, &glass);

    if (!m_compositor.ensure_device([&] { return m_make_device(window); })) {
        return false;
    }
    {
        // Filled in before the hook can deliver a WM_SIZE. Otherwise the first size message of a
        // frameless window would look like a frame change and freeze the compositor.
        std::lock_guard lock(m_mutex);
        m_frameless = frameless_style(window);
        m_minimized = IsIconic(window) != FALSE;
    }
    g_attached = this;
    if (const std::optional<std::string> error =
            m_hook.install(window, [this](UINT message, WPARAM wparam, LPARAM lparam) {
                on_window_message(message, wparam, lparam);
            })) {
        CRV_ERROR("crv_windows::platform", "SetWindowsHookExW(WH_CALLWNDPROCRET) failed: {}", *error);
        return false;
    }
    // Without its window the program runs on without input (logged there).
    m_input.start(window);
    CRV_INFO("crv_windows::platform", "Windows DirectComposition compositor initialized");
    return true;
}

// The sources of events stop first, so no hook message arrives here while the compositor releases
// its objects. The destructor calls this too, so every step has to tolerate a second run or a
// platform that was never attached.
void VideoWindowPlatform::detach() {
    m_input.stop();
    m_hook.remove();
    m_compositor.release_all();
    VideoWindowPlatform* self = this;
    // Clears the pointer only if it still names this platform; another one attached since then
    // stays reachable.
    g_attached.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(m_mutex);
    m_window = nullptr;
}

// Falls back from the player's scale to the last one it reported, then to the system's. After a
// report of 1.5, a later 0 still yields 1.5. The system's value is not stored, so it is asked for
// again each time. The player is queried before the lock is taken.
float VideoWindowPlatform::current_display_scale() {
    const pa::ProgramLinks links = pa::program_links();
    const double reported = links.player_display_scale ? links.player_display_scale() : 0.0;
    {
        std::lock_guard lock(m_mutex);
        if (reported > 0) {
            m_scale = static_cast<float>(reported);
            return m_scale;
        }
        if (m_scale > 0) {
            return m_scale;
        }
    }
    return system_scale();
}

// The hook sees messages the window has already processed, so this reacts to them and cannot block
// them. For WM_ACTIVATE the high word is nonzero when the window is minimized, and such an
// activation does not move the focus.
void VideoWindowPlatform::on_window_message(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) {
        const pa::ProgramLinks links = pa::program_links();
        if (links.request_quit) {
            links.request_quit();
        }
    } else if (message == WM_SETFOCUS || (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE &&
                                          HIWORD(wparam) == 0)) {
        // Activating the player's window focuses the window itself, and the
        // keys would then go to the player instead of the pages.
        m_input.take_focus();
    } else if (message == WM_SIZE && wparam == SIZE_MINIMIZED) {
        bool was_minimized = false;
        {
            // The old value is kept so that repeated minimize messages report the hidden state
            // once.
            std::lock_guard lock(m_mutex);
            was_minimized = m_minimized;
            m_minimized = true;
        }
        if (!was_minimized) {
            pa::report_window_visibility(false);
        }
    } else if (message == WM_SIZE && LOWORD(lparam) != 0 && HIWORD(lparam) != 0) {
        // A size with a zero side never gets here, so it neither resizes the layers nor ends the
        // minimized state.
        on_size(LOWORD(lparam), HIWORD(lparam));
    }
}

void VideoWindowPlatform::on_size(std::int32_t width, std::int32_t height) {
    if (const HWND input = m_input.window()) {
        SetWindowPos(input, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    bool restored = false;
    bool frame_changed = false;
    {
        // Restoring takes precedence over a frame change: a window minimized with a frame and
        // restored without one updates m_frameless and is reported visible, but does not freeze
        // the compositor.
        std::lock_guard lock(m_mutex);
        const bool frameless = frameless_style(m_window);
        if (m_minimized) {
            m_minimized = false;
            m_frameless = frameless;
            restored = true;
        } else if (frameless != m_frameless) {
            m_frameless = frameless;
            frame_changed = true;
        }
    }
    if (restored) {
        pa::report_window_visibility(true);
    }
    // The frame came or went: the window is switching into or out of
    // fullscreen behind the player's back (its own key, say), and the main
    // layer's frames have the old size until the browser catches up.
    if (frame_changed) {
        m_compositor.freeze();
    }
    m_compositor.client_size_changed(width, height, restored || frame_changed);
}

void VideoWindowPlatform::set_fullscreen(bool on) { change_fullscreen(on, false); }

// The first argument has no effect here, since a toggle takes the opposite of the player's own
// state.
void VideoWindowPlatform::toggle_fullscreen() { change_fullscreen(false, true); }

void VideoWindowPlatform::change_fullscreen(bool on, bool toggle) {
    const pa::ProgramLinks links = pa::program_links();
    if (!links.player_exists || !links.player_exists()) {
        return;
    }
    // The player, the compositor and the window are asked before the lock is taken.
    pa::FullscreenFacts facts;
    facts.toggle = toggle;
    facts.player_fullscreen = links.player_window_report ? links.player_window_report().fullscreen : false;
    facts.on = toggle ? !facts.player_fullscreen : on;
    facts.frozen = m_compositor.frozen();
    const HWND window = video_window();
    facts.zoomed = window != nullptr && IsZoomed(window) != FALSE;
    facts.iconic = window != nullptr && IsIconic(window) != FALSE;
    pa::FullscreenPlan plan;
    {
        // Planning happens under the lock so that reading the remembered maximized state and
        // writing back the new one form a single step.
        std::lock_guard lock(m_mutex);
        facts.frameless = m_frameless;
        facts.maximized_before = m_maximized_before_fullscreen;
        plan = pa::plan_fullscreen(facts);
        m_maximized_before_fullscreen = plan.maximized_before;
    }
    // Ending comes before starting, so a plan that asks for both leaves the compositor in a fresh
    // freeze. The requests go out last, when the freeze is already in place.
    if (plan.end_freeze) {
        m_compositor.end_freeze();
    }
    if (plan.freeze) {
        m_compositor.freeze();
    }
    pa::send_player_requests(plan.requests, links);
}

std::optional<pa::WindowPosition> VideoWindowPlatform::window_position() const {
    const HWND window = video_window();
    if (window == nullptr) {
        return std::nullopt;
    }
    // The qualifier selects the free function that measures the window; the bare name would find
    // this member, which takes no argument.
    return windows::window_position(window);
}

pa::WindowStateSnapshot VideoWindowPlatform::window_state() const {
    const pa::ProgramLinks links = pa::program_links();
    pa::WindowStateSnapshot snapshot = links.player_window_report ? links.player_window_report()
                                                                  : pa::WindowStateSnapshot{};
    // The position is always the one measured here, replacing whatever the player's report held;
    // it is empty when the window is unknown.
    snapshot.position = window_position();
    return snapshot;
}

void VideoWindowPlatform::set_caption_color(std::uint32_t rgb) const {
    const HWND window = video_window();
    if (window == nullptr) {
        return;
    }
    // COLORREF keeps red in the low byte, the reverse of the incoming order: 0x112233 becomes
    // 0x00332211.
    const COLORREF color = RGB((rgb >> 16U) & 0xFFU, (rgb >> 8U) & 0xFFU, rgb & 0xFFU);
    DwmSetWindowAttribute(window, kDwmCaptionColor, &color, sizeof color);
}

}  // namespace crv::windows
