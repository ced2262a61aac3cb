// The browser host as the rest of the program uses it; everything else in
// this folder is its inside.
//
// Start-up and run: `cef_version_text` (version.h); `configure_cef_launch`
// and `initialize_cef` with `make_app` (launch_config.h, app.h);
// `set_paint_mode`, `set_default_frame_rate` (paint_mode.h);
// `set_device_profile_json` (layer_description.h); `set_quit_request_action`
// (hooks.h); `LayerRegistry::install_process_registry` and the layer
// operations (registry.h, layer.h); the manager's `close_all` and
// `post_visibility` (layer_walks.h).
//
// Page messages: `install_page_handler` for each new layer
// (bridge/page_handlers.h); `install_app_context` and `set_main_layer`
// (bridge/app_context.h); the window colour record and its changes
// (bridge/window_colour.h); `install_page_script_sink`
// (bridge/page_script_sink.h).
#pragma once

#include "crv_cef/app.h"
#include "crv_cef/hooks.h"
#include "crv_cef/launch_config.h"
#include "crv_cef/layer.h"
#include "crv_cef/layer_description.h"
#include "crv_cef/paint_mode.h"
#include "crv_cef/registry.h"
#include "crv_cef/layer_walks.h"
#include "crv_cef/version.h"
