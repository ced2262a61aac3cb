// The browser bridge: how the platform's input code reaches the browsers.
// Every event goes to the layer that receives input (the top of the focus
// stack); without one, or before its browser exists, the event is dropped.
#pragma once

#include "platform_abi/browser_bridge.h"

namespace crv::cef {

// The bridge over the process's layer registry, for `install_browser_bridge`.
platform_abi::BrowserBridge input_bridge();

}  // namespace crv::cef
