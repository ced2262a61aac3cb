// The X cursor shape for each browser cursor type.
#pragma once

#include <optional>

#include "platform_abi/platform.h"

namespace crv::linux_platform {

// The glyph of the X cursor font (an XC_* value), or none when the pointer is
// to be hidden. Unknown types get the arrow.
std::optional<unsigned int> cursor_glyph(platform_abi::CursorType type);

}  // namespace crv::linux_platform
