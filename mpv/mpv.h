// The player engine: one libmpv instance for the whole run, the page's player
// commands, the event pump with the playback coordinator, and the device
// profile. This header lists what other modules may use, and is the only
// player header they include (scripts/check-includes holds them to it): the
// playback news the media sessions read (notification.h) and the text
// quoting for page scripts (text.h) belong to it too.
//
// Start-up: boot_player, observe_player_properties, finish_player_setup, then
// the wait for the window uses handle_player_event and forward_log_message.
// Run: start_playback_coordinator, the hooks, window_state_listener,
// start_player_event_thread. Teardown: stop_player_event_thread,
// stop_playback_coordinator, destroy_player.
#pragma once

#include "mpv/boot.h"          // IWYU pragma: export
#include "mpv/capabilities.h"  // IWYU pragma: export
#include "mpv/commands.h"      // IWYU pragma: export
#include "mpv/coordinator.h"   // IWYU pragma: export
#include "mpv/event_pump.h"    // IWYU pragma: export
#include "mpv/hooks.h"         // IWYU pragma: export
#include "mpv/listeners.h"     // IWYU pragma: export
#include "mpv/load.h"          // IWYU pragma: export
#include "mpv/metadata.h"      // IWYU pragma: export
#include "mpv/notification.h"  // IWYU pragma: export
#include "mpv/playback.h"      // IWYU pragma: export
#include "mpv/player_slot.h"   // IWYU pragma: export
#include "mpv/player_state.h"  // IWYU pragma: export
#include "mpv/setup.h"         // IWYU pragma: export
#include "mpv/text.h"          // IWYU pragma: export
