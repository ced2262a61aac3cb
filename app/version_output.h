// The `--version` block: our version, the browser engine's, and what a
// temporary player reports about itself.
#pragma once

namespace crv::app {

// Prints the block on standard output and returns the exit code (0).
int print_version();

}  // namespace crv::app
