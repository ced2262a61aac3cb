// The context-menu and keyboard handlers of a layer's CEF client.
#pragma once

#include "include/capi/cef_client_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// New handlers (one reference for the caller) holding a reference to `layer`.
cef_context_menu_handler_t* make_context_menu_handler(const LayerPtr& layer);
cef_keyboard_handler_t* make_keyboard_handler(const LayerPtr& layer);

}  // namespace crv::cef
