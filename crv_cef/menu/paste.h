// The paste shortcut: an off-screen browser cannot reach the system
// clipboard itself, so the program reads the platform's clipboard and has
// the focused frame insert the text.
#pragma once

#include <string>

#include "include/capi/cef_browser_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

// `on_pre_key_event` of the layer's keyboard handler (CEF UI thread): true
// when the key is the paste shortcut and the platform pastes for us; the
// clipboard's text is then inserted by a task of its own.
bool take_paste_shortcut(const LayerPtr& layer, const cef_key_event_t& event);

// The text that inserts `text` where the page's caret is.
std::string paste_script(const std::string& text);

}  // namespace crv::cef
