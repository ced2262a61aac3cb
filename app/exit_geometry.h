// The window placement saved at exit, from the saved block and what the
// window looks like now.
#pragma once

#include <optional>

#include "config/settings.h"
#include "platform_abi/platform.h"

namespace crv::app {

// The block to store, or nothing when the settings keep what they have: a
// fullscreen or maximised window keeps the last normal placement (only the
// maximised flag changes), a window of unknown or empty size changes nothing.
// `fullscreen_and_maximized` is what the last fullscreen notification said.
std::optional<config::WindowGeometry> exit_geometry(const config::WindowGeometry& saved,
                                                    const platform_abi::WindowStateSnapshot& now,
                                                    bool fullscreen_and_maximized);

}  // namespace crv::app
