// The CEF client every layer's browser gets, with its display, life-span,
// load and render handlers and the layer's message dispatch.
#pragma once

#include <string_view>

#include "include/capi/cef_client_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// A new client (one reference for the caller) holding a reference to `layer`.
cef_client_t* make_layer_client(const LayerPtr& layer);

// The layer a browser belongs to: the one its client was made for by
// `make_layer_client`; null for a browser of any other client. Borrows
// `browser`; any thread.
LayerPtr layer_of_browser(cef_browser_t* browser);

// Only web addresses may be handed to the system's URL opener from a page;
// file:, javascript:, data: and custom protocol handlers could run or reveal
// local things.
bool may_open_externally(std::string_view url);

}  // namespace crv::cef
