// The hooks through which the player and the playback coordinator reach the
// rest of the program, as the run installs them.
#pragma once

namespace crv::app {

// Sleep inhibition, video colour, page calls and display rate (coordinator).
void install_coordinator_hooks();

// Display scale, fullscreen and shutdown (player event thread).
void install_event_pump_hooks();

// What the display-rate hook does: logs the rate and hands a positive one to
// every layer of the process registry.
void apply_display_rate(double hertz);

}  // namespace crv::app
