// The page messages each kind of layer answers beyond the window messages
// every layer handles: the player, settings and window actions of the web
// client (`web`), the connection flow of the overlay (`overlay`) and the
// about panel's (`about`).
//
// Threading: the handlers run on the CEF UI thread, one message of a layer
// at a time.
#pragma once

#include "crv_cef/layer.h"
#include "crv_cef/layer_spec.h"

namespace crv::cef {

// Gives `layer` the handler of its kind; the run calls it when it creates a
// layer, before the layer's first page.
void install_page_handler(const LayerPtr& layer, LayerKind kind);

}  // namespace crv::cef
