// The layers the run makes: the main layer "web" showing the server's web
// client and the connection overlay above it at start, and the about panel
// when the user asks for it.
#pragma once

#include "crv_cef/layer.h"
#include "crv_cef/registry.h"

namespace crv::app {

// Creates the main layer with the saved server URL; a second call only warns.
// Null when the registry refused the layer or CEF its browser.
cef::LayerPtr create_main_layer(cef::LayerRegistry& registry);

// Creates the overlay over `main_layer` (nothing without one), visible before
// its page loads; a second call only warns.
void create_overlay_layer(cef::LayerRegistry& registry, const cef::LayerPtr& main_layer);

// After the saved server is forgotten: the main layer's browser is made anew
// and left blank, and the overlay is opened over it unless one is open.
// Nothing without a main layer.
void show_connection_screen(cef::LayerRegistry& registry);

// Opens the about panel on top of the others; nothing while one is open. A
// panel that cannot be made, or that has closed, lets the next call open one.
void open_about_layer(cef::LayerRegistry& registry);

}  // namespace crv::app
