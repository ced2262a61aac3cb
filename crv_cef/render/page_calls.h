// Calls of global page functions made from the render process, for replies
// the browser process sends to a page.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "include/capi/cef_browser_capi.h"

namespace crv::cef {

using PageArgument = std::variant<std::string, bool>;

// Renderer thread. Calls the global function `name` of the frame's page with
// `arguments` and no `this`, discarding the result. Nothing happens when the
// page has no such function (or it is not a function). Borrows `frame`.
void call_page_function(cef_frame_t* frame, std::string_view name,
                        const std::vector<PageArgument>& arguments);

}  // namespace crv::cef
