// Keeping the display awake during playback with the X screen-saver
// extension.
#pragma once

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// Any level above Off suspends the screen saver (and with it display power
// management) until a later call with Off. The suspension belongs to a
// connection of its own, kept open while it lasts: the server ends it when
// that connection closes, so a crash never leaves the display awake.
void set_sleep_inhibit(platform_abi::SleepInhibit level);

// Whether a suspension is in force.
bool sleep_inhibited();

}  // namespace crv::linux_platform
