/*
 * Connects the player and the playback coordinator to the platform, the CEF layers and the quit
 * flag through small callbacks. They are installed in two groups, and run() installs both before
 * it starts the player event thread.
 */
#include "app/run_hooks.h"

#include "app/quit_request.h"
#include "crv_cef/bridge/page_script_sink.h"
#include "crv_cef/bridge/window_colour.h"
#include "crv_cef/registry.h"
#include "logging/logging.h"
#include "mpv/mpv.h"
#include "platform_abi/platform.h"

namespace crv::app {

void apply_display_rate(double hertz) {
    CRV_INFO("Main", "Display refresh rate changed: {} Hz", hertz);
    // Without a process registry the rate is only logged.
    if (cef::LayerRegistry* registry = cef::LayerRegistry::process()) {
        registry->set_display_refresh_rate(hertz);
    }
}

void install_coordinator_hooks() {
    using platform_abi::SleepInhibit;
    mpv::install_sleep_inhibit_hook([](SleepInhibit level) {
        const bool known = level == SleepInhibit::System || level == SleepInhibit::SystemAndDisplay;
        // A level other than the two known ones becomes Off, so an unexpected value ends the
        // inhibition instead of reaching the platform.
        platform_abi::get().set_sleep_inhibit(known ? level : SleepInhibit::Off);
    });
    mpv::install_video_colour_hook(cef::set_video_is_current);
    cef::install_page_script_sink();
    mpv::install_display_rate_hook(apply_display_rate);
}

void install_event_pump_hooks() {
    mpv::install_scale_hook([] { return platform_abi::get().current_display_scale(); });
    mpv::install_fullscreen_hook([](bool fullscreen) { platform_abi::get().set_fullscreen(fullscreen); });
    mpv::install_shutdown_hook([] {
        CRV_INFO("Main", "MPV_EVENT_SHUTDOWN received");
        request_quit();
    });
}

}  // namespace crv::app
