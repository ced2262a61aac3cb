// The main thread's wait between start-up and teardown, and the console's
// control events. CEF runs its own UI thread here, so the main thread has
// nothing to pump: it only waits for the quit signal.
#pragma once

#include "platform_abi/platform.h"

namespace crv::windows {

// Blocks until quit_main_loop was called, before or during the wait.
void run_main_loop();
// Raises the quit signal; any thread, any number of times.
void quit_main_loop();

// Every console control event (Ctrl+C, Ctrl+Break, closing the console,
// log-off, shutdown) calls `handler` on the system's thread for it and
// counts as handled.
void install_console_handler(platform_abi::Action handler);

}  // namespace crv::windows
