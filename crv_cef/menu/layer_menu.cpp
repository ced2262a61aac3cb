/*
 * Holds the per-layer menu state and hands it out by copy or by move, so callers run hooks,
 * callbacks and completions after the mutex is released. Taking a pending callback or a completion
 * empties its slot, so of two racing callers one gets it and the other gets an empty value.
 */
#include "crv_cef/menu/layer_menu.h"

#include <utility>

#include "crv_cef/menu/program_menu.h"

namespace crv::cef {

LayerMenu::LayerMenu() : m_provider(append_program_items), m_command_handler(run_program_command) {}

void LayerMenu::set_provider(MenuProvider provider) {
    std::lock_guard lock(m_hooks_mutex);
    m_provider = std::move(provider);
}

void LayerMenu::set_command_handler(MenuCommandHandler handler) {
    std::lock_guard lock(m_hooks_mutex);
    m_command_handler = std::move(handler);
}

MenuProvider LayerMenu::provider() const {
    std::lock_guard lock(m_hooks_mutex);
    return m_provider;
}

MenuCommandHandler LayerMenu::command_handler() const {
    std::lock_guard lock(m_hooks_mutex);
    return m_command_handler;
}

void LayerMenu::store_pending(SlotKey id,
                              cef_cpp::Ref<cef_run_context_menu_callback_t> callback) {
    {
        std::lock_guard lock(m_pending_mutex);
        // After the swap the parameter holds the earlier callback. It is cancelled below, outside
        // the lock, so a cancel that leads back into this object cannot deadlock.
        std::swap(m_pending, callback);
        m_pending_id = id;
    }
    if (callback) {
        callback->cancel(callback.get());  // the earlier menu ends without a choice
    }
}

cef_cpp::Ref<cef_run_context_menu_callback_t> LayerMenu::take_pending() {
    std::lock_guard lock(m_pending_mutex);
    m_pending_id.reset();
    return std::exchange(m_pending, {});
}

std::optional<SlotKey> LayerMenu::pending_menu() const {
    std::lock_guard lock(m_pending_mutex);
    return m_pending_id;
}

void LayerMenu::register_completion(MenuCompletion completion) {
    // Declared before the lock, so it is destroyed after the unlock: whatever the old completion
    // captured is freed outside the mutex.
    MenuCompletion dropped;
    std::lock_guard lock(m_completion_mutex);
    dropped = std::exchange(m_completion, std::move(completion));
}

MenuCompletion LayerMenu::take_completion() {
    std::lock_guard lock(m_completion_mutex);
    return std::exchange(m_completion, nullptr);
}

}  // namespace crv::cef
