// Window state of the video window, as the platform table's operations. The
// window belongs to the player, so fullscreen, maximised and minimised are
// changed through the player's properties; the platform keeps only what it
// needs to undo a transition (whether the window was maximised before
// fullscreen) and blanks the main layer while a transition resizes it.
//
// Threading: any thread (CEF UI, manager, input thread). The window state
// lock guards the flags; the freeze of the main layer is the compositor's.
#pragma once

#include <cstdint>
#include <optional>

#include "platform_abi/platform.h"

namespace crv::windows {

// Nothing happens without a player. Entering remembers whether the window
// was maximised; leaving maximises it again if so.
void set_fullscreen(bool on);
// set_fullscreen with the opposite of the player's reported state, switched
// with the player's "cycle fullscreen" command.
void toggle_fullscreen();

// The system draws the frame here, so the page never asks for these; they
// do nothing.
void window_minimize();
void window_toggle_maximize();
void window_start_move();
void window_start_resize(std::uint32_t edges);

// The video window's outer corner relative to its monitor's work area.
std::optional<platform_abi::WindowPosition> window_position();
// The provider of the window state snapshot.
platform_abi::WindowStateProvider window_state_source();

// Shows the cursor the browser asks for over the input window.
void set_cursor(platform_abi::CursorType cursor);
// Keeps the system (and display) awake; runs on the CEF UI thread.
void set_sleep_inhibit(platform_abi::SleepInhibit level);
// Colours the video window's title bar (0xRRGGBB).
void set_caption_color(std::uint32_t rgb);

}  // namespace crv::windows
