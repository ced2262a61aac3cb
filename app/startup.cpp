#include "app/startup.h"

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/fatal_hook.h"
#include "app/player_startup.h"
#include "app/program_links.h"
#include "app/quit_request.h"
#include "app/run.h"
#include "app/version_output.h"
#include "base/app_version.h"
#include "base/environment.h"
#include "base/fatal.h"
#include "include/capi/cef_app_capi.h"
#include "include/cef_api_hash.h"
#include "config/instance_identity.h"
#include "config/paths.h"
#include "config/settings.h"
#include "crv_cef/app.h"
#include "crv_cef/main_args.h"
#include "crv_cef/version.h"
#include "logging/logging.h"
#include "mpv/mpv.h"
#include "platform_abi/native_platform.h"
#include "platform_abi/platform.h"

namespace crv::app {

namespace {

// Returns CEF's exit code when this process is a CEF sub-process.
std::optional<int> run_as_cef_subprocess(int argc, char** argv) {
    const cef_main_args_t args = cef::make_main_args(argc, argv);
    cef_app_t* app = cef::make_app();
    app->base.add_ref(&app->base);  // the reference CEF takes over
    const int code = cef_execute_process(&args, app, nullptr);
    // The browser process initializes CEF later with a fresh handler.
    app->base.release(&app->base);
    return code >= 0 ? std::optional<int>(code) : std::nullopt;
}

SettingsLayer layered_settings(const config::Settings& settings) {
    return {settings.log_level, settings.hwdec, settings.audio_passthrough, settings.audio_channels,
            settings.audio_exclusive};
}

void start_logging(const ResolvedOptions& options) {
    const std::string log_file = options.log_file.value_or(config::default_log_file());
    logging::init_logging(log_file, options.log_level);
    CRV_INFO("Main", "velinor-desktop {}", kAppVersion);
    CRV_INFO("Main", "CEF {}", cef::cef_version_text());
    if (!log_file.empty()) {
        CRV_INFO("Main", "Log file: {}", log_file);
    }
}

// Told once logging runs: the settings are read before it starts.
void report_unusable_settings(const config::UnusableFile& unusable) {
    if (unusable.kept_as) {
        CRV_WARN("Main", "{} could not be read; it was kept as {} and the settings start from their defaults",
                 unusable.path, *unusable.kept_as);
    } else {
        CRV_WARN("Main",
                 "{} could not be read nor moved aside; the settings start from their defaults and are not "
                 "saved over it",
                 unusable.path);
    }
}

// True when another instance owns this configuration directory and was told
// to come forward.
bool hand_over_to_running_instance() {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    const std::string key = config::instance_identity();
    if (platform.signal_existing_instance(key)) {
        CRV_INFO("Main", "Signaled existing instance, exiting");
        return true;
    }
    // A second launch leaves the running window as it is.
    if (!platform.start_instance_listener(key, [] {})) {
        CRV_WARN("Main", "Single-instance listener failed to start");
    }
    return false;
}

int start_up(int argc, char** argv) {
    install_fatal_hook();
    install_program_links();
    platform_abi::install(platform_abi::native_platform_table());
    if (const platform_abi::MessagePumpDriver* pump = platform_abi::get().message_pump_driver()) {
        pump->on_installed();
    }
    cef_api_hash(CEF_API_VERSION, 0);
    if (const std::optional<int> code = run_as_cef_subprocess(argc, argv)) {
        return *code;
    }

    const ParseResult parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        return parsed.exit_code;
    }
    const ParsedOptions& options = *parsed.options;
    if (options.version) {
        return print_version();
    }

    if (options.config_dir) {
        config::set_config_dir_override(*options.config_dir);
    }
    if (options.cache_dir) {
        config::set_cache_dir_override(*options.cache_dir);
    }
    config::set_settings_path(config::settings_file());
    const std::optional<config::UnusableFile> unusable_settings = config::load_settings();
    const ResolvedOptions resolved = resolve_options(options, layered_settings(config::settings_snapshot()));
    start_logging(resolved);
    if (unusable_settings) {
        report_unusable_settings(*unusable_settings);
    }

    platform_abi::get().install_console_handler([] { request_quit(); });
    if (hand_over_to_running_instance()) {
        return 0;
    }
    if (!set_environment_variable("MPV_HOME", config::mpv_home_dir())) {
        fatal("could not set MPV_HOME");
    }

    const PlayerStartup player = start_player(resolved);
    if (player == PlayerStartup::Failed) {
        return 1;
    }
    if (player == PlayerStartup::Abandoned) {
        mpv::destroy_player();
        return 0;
    }
    const int run_result =
        run(RunInputs{cef::make_main_args(argc, argv), resolved.remote_debug_port,
                      resolved.disable_gpu_compositing});
    // A failed run ends the same way as a good one: left alive, libmpv's
    // video thread would still be drawing while the exit handlers of its GL
    // driver tear that driver down under it.
    platform_abi::get().run_on_ui_thread([] { mpv::destroy_player(); });
    platform_abi::get().final_shutdown();
    return run_result == 0 ? 0 : 1;
}

}  // namespace

int start(int argc, char** argv) {
    const int code = start_up(argc, argv);
    // The writer threads die with the process: without this wait, the last
    // lines of a quick exit ("Signaled existing instance, exiting") would
    // often still be queued when it ends.
    logging::flush_logs();
    return code;
}

}  // namespace crv::app
