// One running instance per configuration directory. The running instance
// listens on a named pipe whose name carries the instance key; a later start
// opens the pipe, writes "raise\n" and leaves.
//
// `signal_existing_instance` runs on the start-up thread; `start` and `stop`
// too, while the listener serves one client at a time on a thread of its own.
#pragma once

#include <string>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::windows {

// "\\.\pipe\velinor-desktop-{key}".
std::string instance_pipe_name(std::string_view key);

// True when a running instance's pipe could be opened (the message is then
// written, whether or not the write succeeds).
bool signal_existing_instance(std::string_view key);

// Starts the listener unless one runs. True when a listener runs afterwards;
// false when its stop event could not be made.
bool start_instance_listener(std::string_view key, platform_abi::InstanceHandler handler);

// Stops the listener and waits for its thread; nothing when none runs.
void stop_instance_listener(std::string_view key);

}  // namespace crv::windows
