// The player's window carries the program's window class, so that desktops
// match it with the program's desktop entry (StartupWMClass) for its icon
// and launcher; the player would otherwise call it after itself.
#pragma once

namespace crv::linux_platform {

inline constexpr const char* kWindowClass = "velinor-desktop";

// Sets the class of the player's window; false while there is no window.
bool set_player_window_class();

}  // namespace crv::linux_platform
