// The player event thread: drains libmpv's events, bridges its log lines,
// follows the video geometry and feeds the playback coordinator.
#pragma once

#include <atomic>

struct mpv_event;
struct mpv_handle;

namespace crv::mpv {

// Hands one libmpv log message to the "mpv" log target.
void forward_log_message(const mpv_event& event);

// Handles one libmpv event as the event thread does: log lines go to the log,
// a fullscreen change to the fullscreen hook, then the translated outcome to
// the coordinator, the geometry listeners or the shutdown hook. `scale` is the
// current display scale. Returns true for libmpv's shutdown.
bool handle_player_event(const mpv_event& event, float scale);

struct PumpRecord {
    std::atomic<bool> stop{false};  // set by the run at teardown, then mpv_wakeup
    mpv_handle* handle = nullptr;
};

// The body of "crv-mpv-events": runs until the stop flag is seen or libmpv
// shuts down.
void run_event_pump(PumpRecord& pump);

// Starts "crv-mpv-events" on the player in the slot. False when the thread
// already runs, no player exists or the thread cannot be created.
bool start_player_event_thread();

// Sets the stop flag, wakes libmpv's wait and joins the thread.
void stop_player_event_thread();

}  // namespace crv::mpv
