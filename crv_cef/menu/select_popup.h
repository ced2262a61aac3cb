// `<select>` popups: CEF opens and sizes the popup, the page describes the
// options (asked with "getPopupOptions", answered with "popupOptions"), and
// once all three are known the platform's popup host shows it. A choice made
// on the platform comes back as key presses sent to the browser, the way a
// user would pick the option from the keyboard.
#pragma once

#include <cstdint>
#include <vector>

#include "include/capi/cef_values_capi.h"
#include "crv_cef/layer.h"

namespace crv::cef {

inline constexpr int kKeyReturn = 13;  // VK_RETURN
inline constexpr int kKeyEscape = 27;  // VK_ESCAPE
inline constexpr int kKeyUp = 38;      // VK_UP
inline constexpr int kKeyDown = 40;    // VK_DOWN

// CEF UI thread, from the layer's render handler and its dispatcher.
void on_select_popup_show(const LayerPtr& layer, bool show);
void on_select_popup_size(const LayerPtr& layer, const cef_rect_t& rect);
// "popupOptions": labels, selected index, enabled indexes, left, bottom, has position.
void on_select_popup_options(const LayerPtr& layer, cef_list_value_t* arguments);

// The keys that move the list's highlight from `selected` to `chosen`, moving
// only over enabled options, then take it; a choice that is not an enabled
// option (-1 included) cancels the list.
std::vector<int> select_key_presses(const std::vector<std::int32_t>& enabled,
                                    std::int32_t selected, std::int32_t chosen);

}  // namespace crv::cef
