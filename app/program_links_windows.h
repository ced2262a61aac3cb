// The Windows platform's links to the rest of the program: the player, the
// playback coordinator, the quit request and the CEF UI thread.
#pragma once

namespace crv::app {

// Installs them; start-up's first step on Windows, before the platform
// table is used.
void install_windows_program_links();

}  // namespace crv::app
