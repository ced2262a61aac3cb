// The `--version` block: our version, the browser engine's, and what a
// temporary player reports about itself.
#pragma once

namespace crv::app {

inline constexpr const char* kAppVersion = "0.1.0-dev+e9df081";

// Prints the block on standard output and returns the exit code (0).
int print_version();

}  // namespace crv::app
