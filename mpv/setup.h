// The player steps of start-up that follow a successful boot.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::mpv {

// Reply identifiers of the observed properties; the event pump dispatches on them.
enum class Observed : std::uint64_t {
    OsdDimensions = 2,
    Fullscreen = 3,
    Pause = 4,
    TimePos = 5,
    Duration = 6,
    Speed = 7,
    Seeking = 8,
    DisplayFps = 9,
    DemuxerCacheState = 10,
    WindowMaximized = 11,
    DisplayHidpiScale = 12,
    PausedForCache = 13,
    CoreIdle = 14,
    VideoFrameInfo = 15,
};

// Registers the property observations in their fixed order (the window
// properties only when libmpv has a window). False when no player exists.
bool observe_player_properties(platform_abi::DisplayServerKind window_kind);

// Captures libmpv's default video background, sets the program's own
// background, logs the version lines and makes closing libmpv's window ask
// libmpv to quit.
void finish_player_setup();

// Sets the colour around the video ("#rrggbb"), asynchronously; the window
// colour's text output.
void set_video_background(std::string_view colour);

// libmpv's default video background as 0xRRGGBB, captured by
// finish_player_setup (0 before).
std::uint32_t captured_video_background();

// Reads a libmpv colour text ("#RRGGBB", "#AARRGGBB" or "r/g/b[/a]" with
// components between 0 and 1) as 0xRRGGBB; anything else gives 0.
std::uint32_t parse_background_color(std::string_view text);

}  // namespace crv::mpv
