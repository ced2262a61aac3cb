// What the media keys and the overlay's buttons do, and where a seek the
// overlay asks for goes. Called on the system's threads; they touch no state
// of the session, only post player requests or page scripts.
#pragma once

#include <cstdint>
#include <string>

namespace crv::windows_sink {

// The system's button numbers (SystemMediaTransportControlsButton).
enum class ButtonAction : std::uint8_t {
    Play,
    Pause,
    Stop,
    Next,
    Previous,
    Nothing
};
ButtonAction button_action(std::int32_t button);

// Play and pause go straight to the player (the page learns of them from the
// player's own events); next and previous go to the page.
void press_button(std::int32_t button);

// The page script for a seek to `ticks` 100-nanosecond units.
std::string seek_script(std::int64_t ticks);

// The seek goes through the page, which knows the item, not to the player.
void request_seek(std::int64_t ticks);

}  // namespace crv::windows_sink
