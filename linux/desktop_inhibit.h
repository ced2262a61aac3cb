// Keeping the computer and the screen awake during playback through the
// desktop: a video that plays keeps the session from going idle and the
// screen from blanking, audio alone keeps only the system from sleeping,
// and paused playback holds nothing.
//
//   screen: org.freedesktop.ScreenSaver Inhibit/UnInhibit on the session
//           bus; without that service, the X screen-saver suspension
//           (sleep_inhibit.h) instead
//   system: logind's Inhibit("idle", ..., "block") on the system bus, held
//           as the file descriptor it returns; automatic suspend waits, a
//           suspend the user asks for does not
//
// Threading: any thread may ask; the "crv-inhibit" thread makes the bus
// calls, so the playback coordinator never waits on a bus. Each request
// replaces the previous one.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

void set_desktop_inhibit(platform_abi::SleepInhibit level);

}  // namespace crv::linux_platform
