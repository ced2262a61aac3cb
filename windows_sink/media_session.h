// The media session: what plays is shown in the system's media overlay and
// the media keys and overlay buttons reach the player and the page. The
// platform table's `media_session` returns this.
//
// Threading: start and stop come from the run's thread; the playback
// coordinator offers its notifications from its worker.
#pragma once

#include "platform_abi/platform.h"

namespace crv::windows_sink {

// Reads the player's window, and unless the session runs already, registers
// it with the playback coordinator and starts the "windows-sink" thread.
// Logs "[SMTC] mpv window-id lookup failed" when there is no player window.
void start_media_session();
// Stops the thread, which tears the controls down.
void stop_media_session();

const platform_abi::MediaSession* media_session();

}  // namespace crv::windows_sink
