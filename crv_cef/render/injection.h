// What a page of a layer gets from its `LayerDescription`: the names on
// `cvpNative`, the script that keeps a shared-texture page painting, and the
// layer's scripts joined into one text with their placeholders filled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crv_cef/layer_description.h"

namespace crv::cef {

// Logs "CEF paint nudge installed" and, on every window resize, runs an
// animation-frame loop until `window.__cefStopRaf()` is called, so the page
// keeps producing frames while the surface is being resized.
extern const std::string_view kPaintNudgeScript;

// The layer's function names that are in the native catalogue, in order.
std::vector<std::string> catalogued_functions(const LayerDescription& layer);

// The layer's known scripts in its order, joined by single line feeds, with
// the placeholders filled from the layer's description (the settings among
// it). Nothing when the layer asks for no known script.
std::optional<std::string> injection_text(const LayerDescription& layer);

}  // namespace crv::cef
