// Wiring the playback coordinator the way the run does it.
#pragma once

namespace crv::mpv {

// Creates the coordinator, registers apply_pending_load as its file-loaded
// listener and the sleep inhibitor, page emission and window colour reset on
// its second list, puts it into the slot and starts its worker. Does nothing
// when the slot already holds one.
void start_playback_coordinator();

// Takes the coordinator out of its slot and stops it (teardown).
void stop_playback_coordinator();

}  // namespace crv::mpv
