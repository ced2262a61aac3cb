// Types the runtime shares with every engine and with the sim engine's test
// controls, which hand them to tests as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/capi/cef_client_capi.h"

namespace cef_runtime {

enum class Process {
    Browser,
    Renderer
};

// An entry of a context menu's model.
struct MenuEntry {
    int command_id = 0;
    std::string label;
    cef_menu_item_type_t type = MENUITEMTYPE_COMMAND;
    bool enabled = true;

    // A separator reports the command id -1.
    static MenuEntry separator() { return {-1, "", MENUITEMTYPE_SEPARATOR, false}; }
    bool operator==(const MenuEntry&) const = default;
};

// The course of one context menu.
struct ContextMenuRecord {
    int x = 0;
    int y = 0;
    std::vector<MenuEntry> model;  // as `on_before_context_menu` left it
    bool run_by_program = false;   // `run_context_menu` returned 1
    // "" while the program's menu is open; "cont(id,flags)" or "cancel" once
    // the callback ended it; "engine menu" when the engine showed its own.
    std::string outcome;
    // What followed: "on_context_menu_command(id)=result", "engine ran(id)",
    // "on_context_menu_dismissed".
    std::vector<std::string> events;
};

// A custom-scheme request served through the registered factories.
struct FetchResult {
    bool served = false;  // a factory produced a handler
    int status = 0;
    std::string status_text;
    std::string mime_type;
    std::string charset;
    int64_t response_length = -1;
    std::string body;
    int data_reads = 0;  // `read` calls that returned data
};

}  // namespace cef_runtime
