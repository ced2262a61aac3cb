// The media session on Linux: what plays is offered to the desktop's media
// controls over MPRIS (mpris_object.h), and their buttons and the media keys
// reach the player and the page. The platform table's `media_session`
// returns this.
//
// Threading: start and stop come from the run's thread; the playback
// coordinator offers its notifications from its worker, which never waits:
// they queue (at most 256) for the "crv-mpris" thread, which owns the bus.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// Connects to the session bus and, unless the session runs already,
// registers with the playback coordinator and starts the "crv-mpris" thread.
// Without a session bus it does nothing and says so (once per process).
void start_mpris_session();
// Stops the thread, which takes the player off the bus.
void stop_mpris_session();

const platform_abi::MediaSession* mpris_media_session();

}  // namespace crv::linux_platform
