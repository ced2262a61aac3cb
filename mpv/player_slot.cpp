#include "mpv/player_slot.h"

#include <mpv/client.h>

#include <mutex>
#include <utility>

namespace crv::mpv {

namespace {

struct PlayerSlot {
    mpv_handle* handle = nullptr;
    std::unique_ptr<WakeupHook> wakeup;
};

std::mutex g_slot_mutex;  // guards g_slot
PlayerSlot g_slot;

PlayerSlot exchange_slot(PlayerSlot replacement) {
    std::lock_guard lock(g_slot_mutex);
    return std::exchange(g_slot, std::move(replacement));
}

void destroy(PlayerSlot slot) {
    if (slot.handle != nullptr) {
        mpv_terminate_destroy(slot.handle);
    }
    // The hook goes only now: libmpv may call it until the handle is gone.
    slot.wakeup.reset();
}

}  // namespace

mpv_handle* player_handle() {
    std::lock_guard lock(g_slot_mutex);
    return g_slot.handle;
}

void store_player(mpv_handle* handle, std::unique_ptr<WakeupHook> wakeup) {
    destroy(exchange_slot(PlayerSlot{handle, std::move(wakeup)}));
}

void destroy_player() {
    destroy(exchange_slot(PlayerSlot{}));
}

}  // namespace crv::mpv
