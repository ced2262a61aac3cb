// `cvpNative`: the page's way to reach the program. Each of its functions
// sends a process message named after itself to the browser process.
#pragma once

#include <string>
#include <vector>

#include "include/capi/cef_v8_capi.h"

namespace crv::cef {

// Renderer thread, inside `context`. Sets `cvpNative` on the global object
// as a read-only property holding one read-only function per name, in
// order. A function that cannot be created is left off; the rest stay.
// Borrows `context`.
void install_native_bindings(cef_v8_context_t* context, const std::vector<std::string>& functions);

}  // namespace crv::cef
