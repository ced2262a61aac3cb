// Context menus drawn by the page: the text that asks the page's menu script
// to show a menu, and the runner behaviour every platform that lets the page
// draw its menus shares.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::platform_abi {

// "window._showContextMenu(ITEMS,X,Y)": ITEMS is a compact array with
// {"sep":true} for a separator and {"id":N,"label":"...","enabled":B} for
// any other item, in menu order.
std::string context_menu_script(std::span<const ContextMenuItem> items, std::int32_t x,
                                std::int32_t y);

// A label between double quotes, escaped so that the page's script reads it
// back unchanged: backslash, double quote, tab, line feed and carriage
// return get their short escapes, other characters below U+0020 and the two
// line terminators U+2028 and U+2029 a \uXXXX escape (lower-case digits).
std::string menu_label_literal(std::string_view label);

// `show_context_menu` of a runner whose menus are drawn by the page:
// registers the completion on the layer, then has the page show the menu. A
// request that carries no page actions cannot be shown and is answered at
// once with -1 (no choice).
void show_context_menu_in_page(const ContextMenuRequest& request);

}  // namespace crv::platform_abi
