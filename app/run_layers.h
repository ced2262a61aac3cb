// The two layers the run starts with: the main layer "web" showing the
// server's web client, and the connection overlay above it.
#pragma once

#include "crv_cef/layer.h"
#include "crv_cef/registry.h"

namespace crv::app {

// Creates the main layer with the saved server URL; a second call only warns.
// Null when the registry refused the layer.
cef::LayerPtr create_main_layer(cef::LayerRegistry& registry);

// Creates the overlay over `main_layer` (nothing without one), visible before
// its page loads; a second call only warns.
void create_overlay_layer(cef::LayerRegistry& registry, const cef::LayerPtr& main_layer);

}  // namespace crv::app
