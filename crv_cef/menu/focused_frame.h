// The frame that takes what the user types: the layer browser's focused
// frame, else its main frame.
#pragma once

#include "include/capi/cef_browser_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// None when the layer has no browser.
cef_cpp::Ref<cef_frame_t> focused_frame(const CefLayer& layer);

}  // namespace crv::cef
