// The application handler given to `cef_execute_process` and
// `cef_initialize`, with its browser- and render-process handlers.
#pragma once

#include <memory>

#include "include/capi/cef_app_capi.h"
#include "crv_cef/render/browser_records.h"

namespace crv::cef {

// A new application handler (one reference for the caller).
cef_app_t* make_app();

// The records of the handler's render process (for the page bindings).
std::shared_ptr<BrowserRecords> browser_records(cef_app_t* app);

// Main thread: builds the settings and calls `cef_initialize` with a fresh
// application handler. False when CEF refused.
bool initialize_cef(const cef_main_args_t& args);

}  // namespace crv::cef
