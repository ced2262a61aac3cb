// The colour a page announces as its theme.
#pragma once

#include <cstdint>
#include <string_view>

namespace crv::cef {

// "#rrggbb" or "#rgb" (each digit doubled), either case, as 0xRRGGBB; any
// other text gives 0 (black).
std::uint32_t parse_theme_colour(std::string_view text);

}  // namespace crv::cef
