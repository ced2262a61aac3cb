// The jobs that walk every layer on the CEF UI thread: visibility, the
// decoration refresh, and the close-all with which the manager ends the run.
#pragma once

#include <string>

#include "crv_cef/registry.h"

namespace crv::cef {

// Manager thread: posts `was_hidden(hidden)` for every layer with a browser,
// in stacking order.
void post_visibility(LayerRegistry& registry, bool hidden);

// The text that tells a page whether to draw its own window frame.
std::string decoration_script(bool has_native_frame);

// Any thread (the platform's decoration refresh hook): asks the platform once
// whether the window has a native frame and tells every page, in stacking order.
void post_decoration_refresh(LayerRegistry& registry);

// Manager thread, once, at quit: closes every browser on the CEF UI thread,
// waits until each has reported its close, then ends the platform's main
// loop. A refused post is fatal: the UI thread must outlive close-all.
void close_all(LayerRegistry& registry);

}  // namespace crv::cef
