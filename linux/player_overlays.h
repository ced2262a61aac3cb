// The overlay sink that hands layer images to the running player with
// "overlay-add" and "overlay-remove". Without a player nothing happens.
#pragma once

#include "linux/overlay_compositor.h"

namespace crv::linux_platform {

// The commands run synchronously: when `add` returns the player has taken the
// new image, so the buffer it read before may be written again.
OverlaySink& player_overlay_sink();

}  // namespace crv::linux_platform
