// Pages see the settings through their layer's description, which a renderer
// keeps from the browser's creation. When a page changes the settings, every
// layer's renderer is given the new values, so that each new document of any
// layer shows what is current.
//
// Threading: the CEF UI thread (the page handlers).
#pragma once

#include "crv_cef/registry.h"

namespace crv::cef {

// Sends "pageSettings" (saved server URL, settings view) with the record's
// current values to the main frame of every layer of `registry` that has a
// browser.
void share_page_settings(LayerRegistry& registry);

}  // namespace crv::cef
