// What entering or leaving fullscreen takes: which player requests in which
// order, whether the main layer is blanked or shown again, and what is kept
// to undo the transition (whether the window was maximised before). A plain
// decision over what the window and the player report, so tests can walk
// every case. Every platform takes it: a platform whose layers need no freeze
// leaves the window facts it does not track false and ignores the freeze.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform_abi/program_links.h"

namespace crv::platform_abi {

struct FullscreenFacts {
    bool on = false;                 // the state asked for
    bool toggle = false;             // switched with "cycle fullscreen"
    bool player_fullscreen = false;  // the player's last report
    bool frozen = false;             // the main layer waits for a new size
    bool frameless = false;          // the window has neither caption nor sizing frame
    bool zoomed = false;             // the window is maximised now
    bool iconic = false;             // the window is minimised now
    bool maximized_before = false;   // remembered when fullscreen began
};

struct PlayerRequest {
    enum class Kind {
        Flag,
        CycleFullscreen
    };
    Kind kind = Kind::Flag;
    std::string_view property;
    bool value = false;
    bool operator==(const PlayerRequest&) const = default;
};

struct FullscreenPlan {
    bool end_freeze = false;
    bool freeze = false;
    // The remembered "maximised before fullscreen" from now on.
    bool maximized_before = false;
    std::vector<PlayerRequest> requests;
};

FullscreenPlan plan_fullscreen(const FullscreenFacts& facts);

// Sends a plan's requests to the player through the links, in order.
void send_player_requests(const std::vector<PlayerRequest>& requests, const ProgramLinks& links);

}  // namespace crv::platform_abi
