// Translating one libmpv event into what the event pump does with it.
#pragma once

#include <variant>

#include "mpv/player_event.h"
#include "mpv/player_state.h"

struct mpv_event;

namespace crv::mpv {

struct GeometryChanged {};
struct PlayerShutdown {};

// Nothing, a player event for the coordinator, a new video geometry (already
// stored in the state), or libmpv's shutdown.
using Outcome = std::variant<std::monostate, PlayerEvent, GeometryChanged, PlayerShutdown>;

// `scale` is the display scale the window code reports (not positive counts as 1).
Outcome translate_event(const mpv_event& event, float scale, PlayerState& state);

}  // namespace crv::mpv
