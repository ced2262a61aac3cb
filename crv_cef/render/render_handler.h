// The render-process handler: keeps each browser's record, gives every main
// frame page of a known browser its `cvpNative` and its scripts, and turns
// the browser process's replies into page calls.
//
// Threading: every slot runs on the renderer thread; the records are shared
// with the application handler under their own lock.
#pragma once

#include <memory>

#include "include/capi/cef_app_capi.h"
#include "crv_cef/render/browser_records.h"

namespace crv::cef {

// A new handler (one reference for the caller).
cef_render_process_handler_t* make_render_process_handler(std::shared_ptr<BrowserRecords> records);

}  // namespace crv::cef
