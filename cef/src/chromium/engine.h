// The chromium engine: Debian's Chromium, headless, one target per browser,
// driven over the DevTools pipe. The runtime's browser objects stay the
// same; the engine's table (`chromium_engine`, engine_table.h) carries what
// the program asks of a browser to its target, and the engine reports what
// the target does to the program's handlers on TID_UI.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cef_runtime::chromium {

// True while the engine runs (between a successful start and the stop).
bool engine_active();
// The Chromium browser process (-1 when none), for tests that end it.
pid_t engine_process_id();

// The arguments Chromium is started with, the program's switches first
// (minus those that mean nothing headless) then what this engine needs.
std::vector<std::string> chromium_arguments(const std::vector<std::string>& switches,
                                            const std::string& profile_dir,
                                            const std::string& user_agent,
                                            const std::string& locale, int debugging_port,
                                            bool as_root);

}  // namespace cef_runtime::chromium
