// Page messages to their actions, through the native function catalogue:
// the window's and the menu's messages, which every layer answers itself,
// and the messages of each kind of layer (the web client's player, settings
// and window actions, the overlay's connection flow, the about panel's).
//
// Threading: the handlers run on the CEF UI thread, one message of a layer
// at a time.
#pragma once

#include <string_view>

#include "crv_cef/layer.h"
#include "crv_cef/layer_description.h"

namespace crv::cef {

// Runs the action of `name` when it is one of the window's or the menu's;
// false for any other message. Borrows `args` and `browser`.
bool run_window_message(const LayerPtr& layer, std::string_view name, cef_list_value_t* args,
                        cef_browser_t* browser);

// Gives `layer` the handler of its kind; the run calls it when it creates a
// layer, before the layer's first page.
void install_page_handler(const LayerPtr& layer, LayerKind kind);

}  // namespace crv::cef
