// The focused `<select>` of a page, described for the browser process so it
// can draw the element's popup itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/capi/cef_browser_capi.h"
#include "include/capi/cef_process_message_capi.h"

namespace crv::cef {

struct SelectDescription {
    std::vector<std::string> labels;  // every option, in order
    int selected = -1;
    std::vector<int> enabled;  // indexes of the options that can be chosen
    int left = 0;              // the element's box in view coordinates
    int bottom = 0;
};

// Renderer thread. The page's focused element when it is a `<select>`;
// nothing when no `<select>` has focus or a value on the way is missing or
// of the wrong kind. Borrows `frame`.
std::optional<SelectDescription> describe_focused_select(cef_frame_t* frame);

// "popupOptions": [0] labels, [1] selected index, [2] enabled indexes,
// [3] left, [4] bottom, [5] 1; without a description empty lists, -1, 0, 0
// and [5] 0. One reference for the caller.
cef_process_message_t* popup_options_message(const std::optional<SelectDescription>& select);

}  // namespace crv::cef
