// Bringing up the player: its window is placed from the saved geometry, libmpv
// is booted and observed, and start-up waits until the video window exists.
#pragma once

#include "app/command_line.h"

namespace crv::app {

enum class PlayerStartup {
    Ready,      // the video window exists: the browser can start
    Abandoned,  // the player quit or its window closed first: exit quietly
    Failed,     // the player could not be created or observed
};

PlayerStartup start_player(const ResolvedOptions& options);

}  // namespace crv::app
