/*
 * Carries the main thread from an existing player window to the exit code: it attaches the
 * platform, starts CEF, creates the browser layers, starts the manager, the playback coordinator
 * and the player event thread, and then blocks in the platform's main loop. The hooks are
 * installed before the player event thread starts, so that its first events find them. Failures
 * before the manager starts return directly; later ones pass through the same main loop and
 * teardown as a normal end.
 */
#include "app/run.h"

#include <mpv/client.h>

#include <cstdio>
#include <string>

#include "app/exit_geometry.h"
#include "app/manager.h"
#include "app/quit_request.h"
#include "app/run_hooks.h"
#include "app/run_layers.h"
#include "app/window_sync.h"
#include "crv_cef/bridge/app_context.h"
#include "crv_cef/bridge/window_colour.h"
#include "crv_cef/browser_host.h"
#include "crv_cef/input_bridge.h"
#include "config/settings.h"
#include "logging/logging.h"
#include "mpv/mpv.h"
#include "platform_abi/browser_bridge.h"
#include "platform_abi/platform.h"
#include "platform_abi/window_events.h"

namespace crv::app {

namespace {

using platform_abi::PlatformTable;

// What shows behind the pages until a page or a video says otherwise.
constexpr std::uint32_t kStartColour = 0x101010;

// Combines the player's decoders and demuxers with the forced-transcoding setting into one text
// for the CEF side. It needs the player to exist, and run() calls it before CEF is initialized.
void build_device_profile() {
    const std::vector<mpv::DecoderEntry> decoders = mpv::collect_decoders();
    const std::vector<std::string> demuxers = mpv::query_demuxers();
    std::string profile = mpv::build_device_profile(
        decoders, demuxers, config::read_setting(&config::Settings::force_transcoding));
    CRV_INFO("Main", "Device profile: {}", profile);
    cef::set_device_profile_json(std::move(profile));
}

// T must be the C type libmpv writes for the given format, because the call stores through a plain
// pointer to it. The fallback covers a missing player as well as a failed read.
template <typename T>
T read_player_property(const char* name, mpv_format format, T fallback) {
    mpv_handle* handle = mpv::player_handle();
    T value = fallback;
    if (handle == nullptr || mpv_get_property(handle, name, format, &value) < 0) {
        return fallback;
    }
    return value;
}

struct DisplayReading {
    double scale = 0.0;
    bool fullscreen = false;
};

// What libmpv knows about the display now; a positive refresh rate goes into
// the player state.
DisplayReading read_display() {
    DisplayReading reading;
    reading.scale = read_player_property<double>("display-hidpi-scale", MPV_FORMAT_DOUBLE, 0.0);
    // libmpv writes a flag as an int, so it is read as one and turned into a bool afterwards.
    reading.fullscreen = read_player_property<int>("fullscreen", MPV_FORMAT_FLAG, 0) != 0;
    if (mpv::player_handle() != nullptr) {
        const double fps = read_player_property<double>("display-fps", MPV_FORMAT_DOUBLE, 0.0);
        // A failed read gives 0 and leaves the stored rate alone; run() later takes its frame rate
        // from that stored value.
        if (fps > 0) {
            mpv::player_state().display_fps.store(fps);
        }
    }
    const double hertz = mpv::player_state().display_fps.load();
    CRV_INFO("Main", "[FLOW] display-hidpi-scale={} fullscreen={} display-hz={}", reading.scale,
             reading.fullscreen ? 1 : 0, hertz > 0 ? hertz : 0.0);
    return reading;
}

// A window saved on a display of another scale keeps its logical size.
void rescale_saved_window(const PlatformTable& platform, const DisplayReading& display) {
    const config::WindowGeometry saved = config::window_geometry();
    // The saved size describes a normal window, so the platform is told when the present one is
    // fullscreen or maximized. An empty answer ends the step without a resize.
    const bool skip = display.fullscreen || mpv::player_state().maximized.load();
    const auto size = platform.rescale_window_size(static_cast<float>(display.scale), saved.scale,
                                                   saved.logical_width, saved.logical_height, skip);
    if (!size) {
        return;
    }
    // The position 0,0 is only a filler: the geometry text is built from the fitted width and
    // height alone, for example "1280x720", so no position is requested.
    const platform_abi::WindowRect fitted =
        platform.fit_to_work_area(platform_abi::WindowRect{false, 0, 0, size->width, size->height});
    const std::string geometry = fmt::format("{}x{}", fitted.width, fitted.height);
    CRV_INFO("Main", "[FLOW] scale {:.3f} -> {:.3f}, resize to {}", saved.scale, display.scale, geometry);
    mpv::set_property_string_async("geometry", geometry);
}

void save_exit_geometry(const PlatformTable& platform) {
    // The first call returns the source, the second takes the snapshot from it.
    const platform_abi::WindowStateSnapshot now = platform.window_state_source()();
    // An empty result leaves the saved geometry as it was.
    if (const auto geometry =
            exit_geometry(config::window_geometry(), now, mpv::last_fullscreen_and_maximized())) {
        config::set_window_geometry(*geometry);
    }
}

// Call it only after the main loop has returned. The geometry is read while the window is still
// attached, and it must be set before the settings are written to be part of that write. The
// manager is joined and the player event thread stopped before the registry closes; the message
// pump shuts down before CEF does, and the window is detached only after CEF is gone. The
// coordinator is stopped last.
void teardown(const PlatformTable& platform) {
    save_exit_geometry(platform);
    config::stop_saving();
    config::write_settings_now();
    join_manager();
    platform.player_window()->player_teardown();
    cef::uninstall_window_colour();
    platform.media_session()->stop_media_session();
    mpv::stop_player_event_thread();
    if (cef::LayerRegistry* registry = cef::LayerRegistry::process()) {
        registry->close_registry();
    }
    if (const platform_abi::MessagePumpDriver* pump = platform.message_pump_driver()) {
        pump->shutdown();
    }
    cef_shutdown();
    platform.set_sleep_inhibit(platform_abi::SleepInhibit::Off);
    platform.detach_video_window();
    mpv::stop_playback_coordinator();
}

// A run that fails once its threads have started still ends them all before
// it returns: the quit closes the browsers and the teardown stops the rest,
// so that the exit never meets a running thread in a static destructor.
int end_after_failure(const PlatformTable& platform) {
    // Comes before the loop, which blocks until the manager ends it: without a quit request
    // nothing here would set that end in motion.
    request_quit();
    platform.run_main_loop();
    teardown(platform);
    return 1;
}

}  // namespace

int run(const RunInputs& inputs) {
    const PlatformTable& platform = platform_abi::get();
    if (!platform.attach_video_window()) {
        CRV_ERROR("Main", "Platform init failed");
        return 1;
    }
    CRV_INFO("Main", "Platform init ok");
    const auto saved_decorations =
        static_cast<platform_abi::DecorationMode>(config::read_setting(&config::Settings::window_decorations));
    // The platform decides what the saved choice comes to, and the caption is coloured only when
    // the outcome is the server-themed kind.
    if (platform.effective_decorations(saved_decorations) == platform_abi::kDecorationsServerThemed) {
        platform.set_caption_color(kStartColour);
    }

    build_device_profile();
    cef::configure_cef_launch(inputs.disable_gpu_compositing, inputs.remote_debug_port);
    CRV_INFO("Main", "[FLOW] calling CefInitialize...");
    if (!cef::initialize_cef(inputs.main_args)) {
        CRV_ERROR("Main", "CefInitialize failed");
        platform.detach_video_window();  // ends the input thread the attach started
        return 1;
    }
    CRV_INFO("Main", "[FLOW] CefInitialize returned ok");

    const DisplayReading display = read_display();
    rescale_saved_window(platform, display);
    cef::install_window_colour(cef::program_window_colour_outputs());

    // Rounding gives 0 for a rate never seen (or not a number).
    const std::int32_t refresh_rate = cef::round_refresh_rate(mpv::player_state().display_fps.load());
    // With 0 the default frame rate is left as it is, and the registry below is still created with
    // that 0.
    if (refresh_rate > 0) {
        cef::set_default_frame_rate(refresh_rate);
    }
    // Shared textures need both the platform's support and the option left off; if either is
    // missing, the pages are painted in software.
    const bool shared_textures = platform.gpu_compositing_supported() && !inputs.disable_gpu_compositing;
    cef::set_paint_mode(shared_textures ? cef::PaintMode::SharedTextures : cef::PaintMode::Software);
    // Has to come before the code that reaches the registry through process(), such as the size
    // listener and the decoration hook below.
    cef::LayerRegistry::install_process_registry(refresh_rate);
    cef::LayerRegistry& registry = *cef::LayerRegistry::process();

    platform_abi::install_browser_bridge(cef::input_bridge());
    platform_abi::register_decoration_refresh_hook(
        [] { cef::post_decoration_refresh(*cef::LayerRegistry::process()); });

    mpv::add_geometry_listener(follow_browser_size);
    // Called once by hand so that a size already known is recorded before any layer exists;
    // create_main_layer() then applies it to the new layer.
    follow_browser_size();
    start_manager(registry);
    platform_abi::install_window_visibility_action(
        [](bool visible) { post_manager_code(visible ? kManagerShow : kManagerHide); });

    // The actions are in place before the first browser is created, since its page may ask for
    // them.
    cef::install_app_context();
    cef::set_quit_request_action(request_quit);
    cef::set_open_about_action([&registry] { open_about_layer(registry); });
    cef::set_connection_screen_action([&registry] { show_connection_screen(registry); });
    // A null layer does not end the run here. The overlay is then skipped, and the check after the
    // event thread has started leads to the full teardown.
    const cef::LayerPtr main_layer = create_main_layer(registry);
    create_overlay_layer(registry, main_layer);

    mpv::start_playback_coordinator();
    mpv::add_geometry_listener(mpv::window_state_listener);
    // Run once at the start, so that the present window state is not held back until the next
    // geometry change.
    mpv::window_state_listener();
    install_coordinator_hooks();
    platform.media_session()->start_media_session();
    install_event_pump_hooks();

    CRV_INFO("Main", "[FLOW] starting mpv event thread");
    if (!mpv::start_player_event_thread()) {
        CRV_ERROR("Main", "failed to start mpv event thread");
        return end_after_failure(platform);
    }
    if (!main_layer) {
        CRV_ERROR("Main", "Main browser could not be created");
        return end_after_failure(platform);
    }

    // The wait blocks this thread, so it is done only on platforms without a pump driver; the
    // others go straight to the main loop.
    if (platform.message_pump_driver() == nullptr) {
        main_layer->wait_main_frame_loaded();
    }
    CRV_INFO("Main", "Main browser loaded");
    CRV_INFO("Main", "[FLOW] Running — about to enter run_main_loop");
    platform.run_main_loop();
    CRV_INFO("Main", "[FLOW] run_main_loop returned — browsers drained, running teardown");
    teardown(platform);
    // The loop also ends when the main layer was lost, and the exit code tells that apart from an
    // ordinary quit.
    return cef::main_layer_lost() ? 1 : 0;
}

}  // namespace crv::app
