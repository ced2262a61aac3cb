// The switches appended to every CEF process's command line: the fixed list
// that turns off background services, then (browser process only) the
// extra switches of the launch configuration.
#pragma once

#include <span>

#include "include/capi/cef_command_line_capi.h"
#include "crv_cef/launch_config.h"

namespace crv::cef {

std::span<const Switch> fixed_switches();

// `on_before_command_line_processing`: an empty `process_type` is the browser
// process. Does not take `command_line`'s reference.
void apply_switches(const cef_string_t* process_type, cef_command_line_t* command_line);

}  // namespace crv::cef
