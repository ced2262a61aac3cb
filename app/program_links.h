// The platform's links to the rest of the program: the player, the playback
// coordinator, the quit request and the CEF UI thread.
#pragma once

#include "mpv/mpv.h"

namespace crv::app {

// Installs them; start-up's first step, before the platform table is used.
void install_program_links();

// A video is playing: the player is active with video that is not stopped
// (paused counts).
bool video_playing(const mpv::StateBlock& playback);

}  // namespace crv::app
