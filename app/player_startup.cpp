#include "app/player_startup.h"

#include <fmt/format.h>
#include <mpv/client.h>

#include "app/initial_placement.h"
#include "app/maximize_wait.h"
#include "app/quit_request.h"
#include "base/app_version.h"
#include "config/settings.h"
#include "logging/logging.h"
#include "mpv/mpv.h"
#include "platform_abi/platform.h"

namespace crv::app {

namespace {

using platform_abi::WaitStep;

// One round of the wait for the video window: handle what libmpv reported,
// then check whether the window is there, or block for libmpv's next event.
class WindowWait {
public:
    explicit WindowWait(bool saved_maximized)
        : m_maximize(saved_maximized, MaximizeWait::Clock::now() + kMaximizeWaitLimit) {}

    WaitStep step() {
        mpv_handle* handle = mpv::player_handle();
        if (handle == nullptr) {
            m_abandoned = true;
            return WaitStep::Stop;
        }
        while (true) {
            const mpv_event* event = mpv_wait_event(handle, 0);
            if (event->event_id == MPV_EVENT_NONE) {
                break;
            }
            if (ends_the_wait(*event)) {
                return WaitStep::Stop;
            }
        }
        if (window_is_ready()) {
            return WaitStep::Stop;
        }
        // Looked at only after draining, which may have swallowed the wake-up
        // of a quit request: the flag is set before that wake-up.
        if (quit_requested()) {
            m_abandoned = true;
            return WaitStep::Stop;
        }
        // Bounded while a maximise is awaited, so that giving up on it is seen.
        const mpv_event* event = mpv_wait_event(handle, m_maximize.event_timeout(MaximizeWait::Clock::now()));
        return ends_the_wait(*event) ? WaitStep::Stop : WaitStep::Continue;
    }

    bool abandoned() const { return m_abandoned; }

private:
    // A shut-down player or an ended file means the user closed the window
    // before it was ready.
    bool ends_the_wait(const mpv_event& event) {
        if (event.event_id == MPV_EVENT_SHUTDOWN || event.event_id == MPV_EVENT_END_FILE) {
            m_abandoned = true;
            return true;
        }
        const float scale = platform_abi::get().current_display_scale();
        mpv::handle_player_event(event, scale > 0 ? scale : 1.0F);
        return false;
    }

    bool window_is_ready() {
        const platform_abi::PlatformTable& platform = platform_abi::get();
        const platform_abi::PlayerWindow& window = *platform.player_window();
        const bool maximize_pending = m_maximize.pending(
            window.window_maximized_state(), mpv::player_state().maximized.load(), MaximizeWait::Clock::now());
        const platform_abi::WindowStateSnapshot snapshot = platform.window_state_source()();
        return snapshot.size_known && !maximize_pending && window.window_ready();
    }

    MaximizeWait m_maximize;
    bool m_abandoned = false;
};

mpv::BootParams boot_params(const ResolvedOptions& options, const platform_abi::InitialPlacement& placement,
                            platform_abi::DecorationMode mode) {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    mpv::BootParams params;
    params.window_kind = platform.display_server_kind();
    params.decorations = platform.effective_decorations(mode);
    params.user_agent = fmt::format("VelinorDesktop/{}", kAppVersion);
    params.hwdec = options.hwdec;
    params.geometry = platform.player_geometry(placement);
    params.has_position = placement.has_position;
    params.start_maximized = placement.maximized;
    params.audio_passthrough = options.audio_passthrough;
    params.audio_exclusive = options.audio_exclusive;
    params.audio_channels = options.audio_channels;
    return params;
}

}  // namespace

PlayerStartup start_player(const ResolvedOptions& options) {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    const platform_abi::PlayerWindow& window = *platform.player_window();
    const auto mode = static_cast<platform_abi::DecorationMode>(config::read_setting(&config::Settings::window_decorations));
    window.prepare_player_creation(mode);

    const platform_abi::InitialPlacement placement = compute_initial_placement(config::window_geometry(), platform);
    platform.placement_hint(placement);

    mpv::boot_player(boot_params(options, placement, mode));
    if (mpv::player_handle() == nullptr) {
        CRV_ERROR("Main", "mpv handle init failed");
        return PlayerStartup::Failed;
    }
    if (!mpv::observe_player_properties(platform.display_server_kind())) {
        CRV_ERROR("Main", "observe_mpv_properties failed");
        return PlayerStartup::Failed;
    }
    mpv::finish_player_setup();

    window.player_initialized();
    // An interrupt while the window is not there yet (no display, a window
    // that never maps) must still end the program: it wakes the wait, which
    // then gives up like a closed window.
    install_wake_action([] {
        if (mpv_handle* handle = mpv::player_handle()) {
            mpv_wakeup(handle);
        }
    });
    WindowWait wait(config::window_geometry().maximized);
    CRV_INFO("Main", "Waiting for mpv window...");
    window.run_wait_loop([&wait] { return wait.step(); });
    return wait.abandoned() ? PlayerStartup::Abandoned : PlayerStartup::Ready;
}

}  // namespace crv::app
