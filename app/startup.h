// Process entry: decides the process role, reads the command line and the
// settings, starts logging, makes sure only one instance runs per
// configuration directory, and prepares the player's environment.
#pragma once

namespace crv::app {

// Runs the start-up sequence and returns the process exit code.
int start(int argc, char** argv);

}  // namespace crv::app
