/*
 * Turns a page's colour text into a number, one hex digit at a time.
 */
#include "crv_cef/bridge/theme_colour.h"

#include <optional>

namespace crv::cef {

namespace {

std::optional<std::uint32_t> hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t parse_theme_colour(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 4)) {
        return 0;
    }
    const bool doubled = text.size() == 4;
    std::uint32_t colour = 0;
    for (const char c : text.substr(1)) {
        const std::optional<std::uint32_t> digit = hex_digit(c);
        if (!digit) {
            // One bad digit discards the digits already read.
            return 0;
        }
        // "#1af" grows as 0x11, 0x11AA, 0x11AAFF, because each short digit fills a whole byte;
        // "#1a2b3c" shifts by four bits six times and gives 0x1A2B3C.
        colour = doubled ? (colour << 8U) | (*digit << 4U) | *digit : (colour << 4U) | *digit;
    }
    return colour;
}

}  // namespace crv::cef
