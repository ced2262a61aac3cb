// The process-wide quit flag. Any thread may ask the program to end; the
// first request wins and wakes the manager thread once it exists.
#pragma once

#include <functional>

namespace crv::app {

// Sets the quit flag once; only the request that set it wakes the manager.
void request_quit();

bool quit_requested();

// Installs the manager's wake action. A quit requested before this call is
// delivered now, so an early console interrupt still ends the program.
void install_wake_action(std::function<void()> wake);

}  // namespace crv::app
