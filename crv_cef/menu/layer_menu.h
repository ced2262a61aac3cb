// A layer's share of the context menus: the engine's callback of the menu
// the layer has open, the completion the page answers through, and the hooks
// that add the program's items and run its commands.
//
// Threading: any thread. The pending callback, the registered completion and
// the hooks each have their own mutex, held only to copy or swap; nothing is
// called under them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "include/capi/cef_context_menu_handler_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "crv_cef/slot_map.h"

namespace crv::cef {

// Appends the program's own items to the engine's menu model.
using MenuProvider = std::function<void(cef_menu_model_t* model)>;
// Runs a program command (an id of MENU_ID_USER_FIRST or more).
using MenuCommandHandler = std::function<void(std::int32_t command_id)>;
// How a menu ends: the chosen command id, or -1 for no choice.
using MenuCompletion = std::function<void(std::int32_t value)>;

class LayerMenu {
public:
    // Every layer starts with the program's provider and command handler.
    LayerMenu();

    void set_provider(MenuProvider provider);
    void set_command_handler(MenuCommandHandler handler);
    MenuProvider provider() const;
    MenuCommandHandler command_handler() const;

    // Keeps the engine's callback of a newly opened menu with the menu's id;
    // a callback still kept from an earlier menu is cancelled first.
    void store_pending(SlotKey id, cef_cpp::Ref<cef_run_context_menu_callback_t> callback);
    cef_cpp::Ref<cef_run_context_menu_callback_t> take_pending();
    // The id of the menu whose callback is kept, if any.
    std::optional<SlotKey> pending_menu() const;

    // The completion a page's answer goes to; a new one drops the earlier.
    void register_completion(MenuCompletion completion);
    MenuCompletion take_completion();

private:
    mutable std::mutex m_hooks_mutex;  // guards m_provider and m_command_handler
    MenuProvider m_provider;
    MenuCommandHandler m_command_handler;

    mutable std::mutex m_pending_mutex;  // guards m_pending and m_pending_id
    cef_cpp::Ref<cef_run_context_menu_callback_t> m_pending;
    std::optional<SlotKey> m_pending_id;

    std::mutex m_completion_mutex;  // guards m_completion
    MenuCompletion m_completion;
};

}  // namespace crv::cef
