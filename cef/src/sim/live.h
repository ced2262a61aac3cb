// The sim engine's live mode, for running the real program without a real
// browser engine: every page load ends at once with status 200 and each
// browser paints its whole view in a translucent colour of its own, so the
// layers can be seen composed over the video.
//
#pragma once

#include <memory>

namespace cef_runtime {

struct BrowserState;

// UI thread: the page loaded in the browser's main frame has finished.
void live_finish_load(const std::shared_ptr<BrowserState>& state);
// UI thread: paints the browser's current view.
void live_paint(const std::shared_ptr<BrowserState>& state);

}  // namespace cef_runtime
