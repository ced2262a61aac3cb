// The process's fatal-error hook: a programming error anywhere is logged on
// target "panic" with a backtrace and always printed on standard error.
#pragma once

namespace crv::app {

// Installs the hook, chaining to the one installed before it.
void install_fatal_hook();

}  // namespace crv::app
