#include "corvanta/address.h"

#include <array>

namespace crv::corvanta {

namespace {

// The Unicode White_Space characters in UTF-8. Matching whole encodings at
// either end is enough: in valid UTF-8 a match always covers one character.
constexpr std::array<std::string_view, 25> k_white_space = {
    "\t",
    "\n",
    "\v",
    "\f",
    "\r",
    " ",
    "\u0085",
    "\u00A0",
    "\u1680",
    "\u2000",
    "\u2001",
    "\u2002",
    "\u2003",
    "\u2004",
    "\u2005",
    "\u2006",
    "\u2007",
    "\u2008",
    "\u2009",
    "\u200A",
    "\u2028",
    "\u2029",
    "\u202F",
    "\u205F",
    "\u3000",
};

std::string_view trim_white_space(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view space : k_white_space) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// Only `text` is folded, so the prefix must already be lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view lower_prefix) {
    if (text.size() < lower_prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string normalize_address(std::string_view typed) {
    std::string address(trim_white_space(typed));
    // The colon keeps "http:" from matching "https:", so either order works.
    for (const std::string_view scheme : {std::string_view("http:"), std::string_view("https:")}) {
        if (starts_with_ignoring_case(address, scheme)) {
            address.replace(0, scheme.size(), scheme);
            break;
        }
    }
    if (address.find("://") == std::string::npos) {
        address.insert(0, "http://");
    }
    return address;
}

}  // namespace crv::corvanta
