// Where the video window first appears: the saved geometry, scaled to the
// display it was saved on and fitted into the work area.
#pragma once

#include "config/settings.h"
#include "platform_abi/platform.h"

namespace crv::app {

platform_abi::InitialPlacement compute_initial_placement(const config::WindowGeometry& saved,
                                                         const platform_abi::PlatformTable& platform);

}  // namespace crv::app
