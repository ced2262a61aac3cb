// The flow of one context menu, whatever engine asked for it: the client's
// handler edits the model, runs the menu itself or leaves it to the engine,
// and a command the program chose comes back to the engine when the
// handler does not run it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/capi/cef_context_menu_handler_capi.h"
#include "cef/src/runtime/runtime_types.h"

namespace cef_runtime {

struct BrowserState;

// Where and on what the user asked for the menu.
struct MenuClick {
    int x = 0;
    int y = 0;
    cef_context_menu_type_flags_t type_flags = CM_TYPEFLAG_PAGE;
    std::string link_url;
    std::string selection_text;
};

// Carries out one of the engine's own commands (TID_UI).
using EngineCommand = std::function<void(int command_id)>;

// TID_UI: opens a menu of `model` in the browser. Its course is kept in the
// browser's menu records; `run_command` (may be empty) carries out a chosen
// command that the program's handler left to the engine.
void open_menu(const std::shared_ptr<BrowserState>& state, const MenuClick& click,
               std::vector<MenuEntry> model, EngineCommand run_command);

}  // namespace cef_runtime
