// The notification listeners the run registers on the coordinator's second
// list, in this order: sleep inhibitor, page emission, window colour reset.
#pragma once

#include <optional>
#include <string>

#include "mpv/notification.h"

namespace crv::mpv {

// Keeps the system (audio) or system and display (video) awake while playing.
void sleep_inhibitor(const Notification& notification);

// Hands the page its script for the notification through the page-call hook;
// display rates go to the display-rate hook instead.
void page_emission(const Notification& notification);

// After an end of playback the window shows the page colour again.
void window_colour_reset(const Notification& notification);

// The script the page receives for a notification, if any.
std::optional<std::string> page_script(const Notification& notification);

// The fullscreen-and-maximized flag of the latest fullscreen notification the
// page emission saw (false before any), for the window placement saved at exit.
bool last_fullscreen_and_maximized();

}  // namespace crv::mpv
