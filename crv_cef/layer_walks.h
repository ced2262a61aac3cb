// The jobs that walk every layer on the CEF UI thread: visibility, the
// decoration refresh, and the close-all with which the manager ends the run.
#pragma once

#include <chrono>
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

// How long the quit waits for the browsers before the teardown goes on
// without them: a browser that never reports its close must not keep the
// program from ending.
inline constexpr std::chrono::milliseconds kCloseAllLimit{10'000};

// Manager thread, once, at quit: closes every browser on the CEF UI thread,
// waits until each has reported its close or `limit` has passed (then logs
// the layers still open), and ends the platform's main loop. A refused post
// is fatal: the UI thread must outlive close-all.
void close_all(LayerRegistry& registry, std::chrono::milliseconds limit = kCloseAllLimit);

}  // namespace crv::cef
