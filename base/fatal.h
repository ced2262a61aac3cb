// Programming errors: one way to stop the process with a fixed message.
//
// `fatal` reports through the installed fatal-error hook and aborts. Start-up
// installs a hook that logs and prints a backtrace; before that, the message
// goes to standard error alone.
#pragma once

#include <functional>
#include <string_view>

namespace crv {

using FatalHook = std::function<void(std::string_view message)>;

// Replaces the fatal-error hook and returns the previous one (empty when none
// was installed), so the new hook can chain to it.
FatalHook set_fatal_hook(FatalHook hook);

[[noreturn]] void fatal(std::string_view message);

}  // namespace crv
