// UTF-8 checks for texts that come from C libraries.
#pragma once

#include <string>
#include <string_view>

namespace crv {

bool valid_utf8(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace crv
