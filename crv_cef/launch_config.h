// What the run hands to CEF before `cef_initialize`: extra switches for the
// browser process, the log severity and the remote debugging port
// (`CefLaunchConfig`), and how they are derived from the options, the
// platform and the "CEF" log target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/capi/cef_base_capi.h"
#include "logging/logging.h"
#include "platform_abi/platform.h"

namespace crv::cef {

struct Switch {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const Switch&) const = default;
};

struct CefLaunchConfig {
    std::vector<Switch> extra_switches;  // browser process only, after the fixed ones
    cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
    std::int32_t remote_debugging_port = 0;  // 0 = no DevTools server
};

// A copy of the process-wide record.
CefLaunchConfig launch_config();

// Configuration by the run, on the main thread before `cef_initialize`.
void set_log_severity(cef_log_severity_t severity);
void set_remote_debugging_port(std::int32_t port);
void append_extra_switch(Switch extra);

// The extra switches for the options and the platform's answers, in order.
std::vector<Switch> compose_extra_switches(bool disable_gpu_compositing_option,
                                           bool gpu_compositing_supported,
                                           platform_abi::DisplayServerKind display_server_kind);

// The port CEF's DevTools server listens on for the option: 0 (off) unless
// it names a port CEF accepts, 1024 to 65535.
std::int32_t remote_debugging_port_for(std::optional<std::int32_t> option);

// The severity CEF should log at so that it produces what the "CEF" target keeps.
cef_log_severity_t log_severity_for(const logging::CefLevelFlags& flags);

// Fills the record from the options, the platform table and the logging
// filter. A remote debugging port is announced with a warning: whoever
// reaches it controls every page.
void configure_cef_launch(bool disable_gpu_compositing_option,
                          std::optional<std::int32_t> remote_debugging_port);

}  // namespace crv::cef
