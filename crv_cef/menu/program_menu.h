// The program's part of every context menu: the edits to the engine's model
// and the three commands of its own.
#pragma once

#include <cstdint>

#include "include/capi/cef_context_menu_handler_capi.h"
#include "crv_cef/menu/layer_menu.h"

namespace crv::cef {

inline constexpr std::int32_t kMenuToggleFullscreen = MENU_ID_USER_FIRST;
inline constexpr std::int32_t kMenuAbout = MENU_ID_USER_FIRST + 1;
inline constexpr std::int32_t kMenuExit = MENU_ID_USER_FIRST + 2;

// Removes Print and View Source, makes sure there is a Reload, drops
// trailing separators and, with a provider, adds a separator and the
// provider's items at the end.
void edit_context_menu_model(cef_menu_model_t* model, const MenuProvider& provider);

// The provider of every layer: Toggle Fullscreen, About, Exit.
void append_program_items(cef_menu_model_t* model);

// The command handler of every layer; ids it does not know do nothing.
void run_program_command(std::int32_t command_id);

}  // namespace crv::cef
