/*
 * Prefers the focused frame and falls back to the main one. Both getters hand over a reference,
 * which adopt takes without adding another.
 */
#include "crv_cef/menu/focused_frame.h"

namespace crv::cef {

cef_cpp::Ref<cef_frame_t> focused_frame(const CefLayer& layer) {
    const cef_cpp::Ref<cef_browser_t> browser = layer.browser();
    if (!browser) {
        return {};
    }
    auto frame = cef_cpp::Ref<cef_frame_t>::adopt(browser->get_focused_frame(browser.get()));
    if (!frame) {
        frame = cef_cpp::Ref<cef_frame_t>::adopt(browser->get_main_frame(browser.get()));
    }
    return frame;
}

}  // namespace crv::cef
