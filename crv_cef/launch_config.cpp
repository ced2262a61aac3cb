/*
 * Collects the settings for starting CEF in one record guarded by a mutex. `configure_cef_launch`
 * asks the platform and the logging filter for their answers, passes them through the pure
 * functions here, and stores the results with the setters. Readers get a snapshot from
 * `launch_config`, so it must be taken after the configuration is complete.
 */
#include "crv_cef/launch_config.h"

#include <mutex>

namespace crv::cef {

namespace {

std::mutex g_config_mutex;  // guards g_config
CefLaunchConfig g_config;

}  // namespace

CefLaunchConfig launch_config() {
    std::lock_guard lock(g_config_mutex);
    return g_config;
}

void set_log_severity(cef_log_severity_t severity) {
    std::lock_guard lock(g_config_mutex);
    g_config.log_severity = severity;
}

void set_remote_debugging_port(std::int32_t port) {
    std::lock_guard lock(g_config_mutex);
    g_config.remote_debugging_port = port;
}

void append_extra_switch(Switch extra) {
    std::lock_guard lock(g_config_mutex);
    g_config.extra_switches.push_back(std::move(extra));
}

// The options and platform answers come in as arguments, so the result depends on nothing else. On
// Wayland with GPU compositing supported and not disabled, the list is ozone-platform=wayland,
// then disable-features=WaylandFractionalScaleV1. Another display server than the three named adds
// no platform switches.
std::vector<Switch> compose_extra_switches(bool disable_gpu_compositing_option,
                                           bool gpu_compositing_supported,
                                           platform_abi::DisplayServerKind display_server_kind) {
    std::vector<Switch> switches;
    if (disable_gpu_compositing_option || !gpu_compositing_supported) {
        switches.push_back({"disable-gpu-compositing", std::nullopt});
    }
    switch (display_server_kind) {
        case platform_abi::kDisplayServerWayland:
            switches.push_back({"ozone-platform", "wayland"});
            switches.push_back({"disable-features", "WaylandFractionalScaleV1"});
            break;
        case platform_abi::kDisplayServerX11:
            switches.push_back({"ozone-platform", "x11"});
            break;
        case platform_abi::kDisplayServerMac:
            switches.push_back({"single-process", std::nullopt});
            switches.push_back({"use-mock-keychain", std::nullopt});
            switches.push_back({"password-store", "basic"});
            break;
        default:
            break;
    }
    return switches;
}

// For example 9222 stays 9222, while 80, 70000 and a missing option all give 0.
std::int32_t remote_debugging_port_for(std::optional<std::int32_t> option) {
    const std::int32_t port = option.value_or(0);
    return port >= 1024 && port <= 65535 ? port : 0;
}

// The most detailed enabled level wins: with debug and warn both set the result is verbose. With
// none of the four flags set, errors are still logged.
cef_log_severity_t log_severity_for(const logging::CefLevelFlags& flags) {
    if (flags.trace || flags.debug) {
        return LOGSEVERITY_VERBOSE;
    }
    if (flags.info) {
        return LOGSEVERITY_INFO;
    }
    if (flags.warn) {
        return LOGSEVERITY_WARNING;
    }
    return LOGSEVERITY_ERROR;
}

// The severity and port are overwritten but the switches are appended, so a second call would add
// the same switches again.
void configure_cef_launch(bool disable_gpu_compositing_option,
                          std::optional<std::int32_t> remote_debugging_port) {
    const platform_abi::PlatformTable& platform = platform_abi::get();
    set_log_severity(log_severity_for(logging::cef_level_flags()));
    const std::int32_t port = remote_debugging_port_for(remote_debugging_port);
    if (port != 0) {
        // An explicit 0 means off and gets no warning; a value such as 80 is reported as unusable.
        CRV_WARN("CEF", "Remote debugging listens on 127.0.0.1:{}: any program on this computer can control the pages", port);
    } else if (remote_debugging_port.value_or(0) != 0) {
        CRV_WARN("CEF", "--remote-debug-port {} is not a port from 1024 to 65535; remote debugging stays off",
                 *remote_debugging_port);
    }
    set_remote_debugging_port(port);
    // The returned list lives until the loop ends, so its elements can be moved out.
    for (Switch& extra : compose_extra_switches(disable_gpu_compositing_option,
                                                platform.gpu_compositing_supported(),
                                                platform.display_server_kind())) {
        append_extra_switch(std::move(extra));
    }
}

}  // namespace crv::cef
