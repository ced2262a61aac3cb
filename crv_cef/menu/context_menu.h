// Context menus run by the program: the engine's menu goes to the platform's
// menu runner (which, on platforms that let the page draw menus, has the
// page show it), and the answer comes back as a menu completion that
// continues or cancels the engine's callback on the CEF UI thread.
//
// Lifecycle of a menu: idle -> open (menu id active in the registry, the
// engine's callback kept on the layer, a completion registered) -> idle when
// the completion runs, when a newer menu of the layer replaces the callback,
// or when close-all forgets the active menu. A completion whose id is no
// longer active does nothing.
#pragma once

#include <cstdint>

#include "cef/include/cef_context_menu.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// `run_context_menu` of the layer's handler (CEF UI thread). Takes the
// references of its arguments. 0 leaves the menu to the engine (an argument
// or the platform's runner is missing); 1 otherwise, and every refusal
// cancels the callback.
int run_context_menu(const LayerPtr& layer, cef_browser_t* browser,
                     cef_context_menu_params_t* params, cef_menu_model_t* model,
                     cef_run_context_menu_callback_t* callback);

// The page's answers (`menuItemSelected` with the command id, `menuDismissed`
// with -1) go to the layer's registered completion; nothing without one.
void answer_page_menu(const LayerPtr& layer, std::int32_t value);

}  // namespace crv::cef
