// The program's version, in the two forms it is shown in.
#pragma once

namespace crv {

// The product version with its build suffix: `--version`, the start-up log,
// the player's user agent and the about panel.
inline constexpr const char* kAppVersion = "0.1.0-dev+e9df081";

// The product version alone, as the page scripts and the browser's user agent
// carry it.
inline constexpr const char* kAppProductVersion = "0.1.0-dev";

}  // namespace crv
