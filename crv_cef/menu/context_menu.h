// Context menus run by the program: the engine's menu goes to the platform's
// menu runner (which, on platforms that let the page draw menus, has the
// page show it), and the answer comes back as a menu completion that
// continues or cancels the engine's callback on the CEF UI thread.
//
// Lifecycle of a menu: idle -> open (menu id active in the registry, the
// engine's callback kept on the layer, a completion registered) -> idle when
// the completion runs, when the layer's page goes (navigation, reload,
// close), when no answer came within a time-out, when a newer menu of the
// layer replaces the callback, or when close-all forgets the active menu. A
// completion whose id is no longer active does nothing; one that names an
// item the menu did not offer (enabled) ends the menu without a choice.
#pragma once

#include <cstdint>

#include "include/capi/cef_context_menu_handler_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// `run_context_menu` of the layer's handler (CEF UI thread). Takes the
// references of its arguments. 0 leaves the menu to the engine (an argument
// or the platform's runner is missing); 1 otherwise, and every refusal
// cancels the callback.
int run_context_menu(const LayerPtr& layer, cef_browser_t* browser,
                     cef_context_menu_params_t* params, cef_menu_model_t* model,
                     cef_run_context_menu_callback_t* callback);

// Ends the layer's open menu without a choice, if it has one (CEF UI thread):
// its page is gone, and with it the answer.
void end_open_menu(const LayerPtr& layer);

// The page's answers (`menuItemSelected` with the command id, `menuDismissed`
// with -1) go to the layer's registered completion; nothing without one.
void answer_page_menu(const LayerPtr& layer, std::int32_t value);

}  // namespace crv::cef
