/*
 * Turns a menu request into a script call for the page. show_context_menu_in_page registers the
 * completion, then runs the text from context_menu_script, which passes each label through
 * menu_label_literal so that a quote or line break cannot end the string early.
 */
#include "platform_abi/page_menu.h"

#include <fmt/format.h>

namespace crv::platform_abi {

std::string context_menu_script(std::span<const ContextMenuItem> items, std::int32_t x,
                                std::int32_t y) {
    std::string list = "[";
    for (const ContextMenuItem& item : items) {
        // The list starts as a lone bracket, so a size above 1 means an item precedes this one.
        if (list.size() > 1) {
            list += ',';
        }
        if (item.separator) {
            list += "{\"sep\":true}";
        } else {
            list += fmt::format("{{\"id\":{},\"label\":{},\"enabled\":{}}}", item.command_id,
                                menu_label_literal(item.label), item.enabled);
        }
    }
    list += ']';
    return fmt::format("window._showContextMenu({},{},{})", list, x, y);
}

std::string menu_label_literal(std::string_view label) {
    // U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
    constexpr std::string_view kLineSeparator = "\xe2\x80\xa8";
    constexpr std::string_view kParagraphSeparator = "\xe2\x80\xa9";
    std::string out = "\"";
    for (std::size_t i = 0; i < label.size(); ++i) {
        const std::string_view rest = label.substr(i);
        if (rest.starts_with(kLineSeparator)) {
            out += "\\u2028";
            // The loop's own ++i steps over the third byte.
            i += kLineSeparator.size() - 1;
            continue;
        }
        if (rest.starts_with(kParagraphSeparator)) {
            out += "\\u2029";
            i += kParagraphSeparator.size() - 1;
            continue;
        }
        const char c = label[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

void show_context_menu_in_page(const ContextMenuRequest& request) {
    if (!request.run_script || !request.register_completion) {
        // Calling an empty std::function throws, hence the test.
        if (request.completion) {
            request.completion(-1);
        }
        return;
    }
    // Registration comes first so that the completion is in place before the page can answer.
    request.register_completion(request.completion);
    request.run_script(context_menu_script(request.items, request.x, request.y));
}

}  // namespace crv::platform_abi
