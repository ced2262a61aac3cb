// The process-wide player handle slot.
//
// Every player operation locks the slot, copies the handle and unlocks before
// it calls libmpv; with no handle present the operation does nothing. The
// slot's lock is never held across a libmpv call.
#pragma once

#include <functional>
#include <memory>

struct mpv_handle;

namespace crv::mpv {

// The callable libmpv's wakeup callback runs. It does nothing: the event
// thread blocks in mpv_wait_event instead of waiting for wakeups.
using WakeupHook = std::function<void()>;

// The handle, or null when no player exists.
mpv_handle* player_handle();

// Stores a booted handle with the wakeup hook registered for it. A handle
// already present is destroyed first.
void store_player(mpv_handle* handle, std::unique_ptr<WakeupHook> wakeup);

// Takes the handle out of the slot, destroys it with mpv_terminate_destroy and
// then releases its wakeup hook. Nothing happens when the slot is empty.
void destroy_player();

}  // namespace crv::mpv
