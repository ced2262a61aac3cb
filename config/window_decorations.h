// The names of the window decoration modes, as the settings file and the
// page spell them.
#pragma once

#include <optional>
#include <string_view>

#include "config/settings.h"

namespace crv::config {

// "csd", "server" or "serverThemed"; nothing for any other text.
std::optional<WindowDecorations> decorations_from_name(std::string_view name);

// The name of a mode; nothing for NotSet.
std::optional<std::string_view> decorations_name(WindowDecorations mode);

}  // namespace crv::config
