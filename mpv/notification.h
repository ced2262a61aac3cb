// Notifications: the coordinator's output, one per change of the playback
// state, each carrying the state at the end of its batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mpv/metadata.h"
#include "mpv/player_event.h"

namespace crv::mpv {

enum class PlaybackState : std::uint8_t {
    Starting = 0,
    Playing = 1,
    Paused = 2,
    Stopped = 3
};

// The playback state as the page, the media session and the window code see it.
struct StateBlock {
    std::vector<BufferedRange> buffered_ranges;
    std::int64_t position_us = 0;
    double speed = 1.0;
    std::int64_t duration_us = 0;
    double display_rate = 0.0;
    bool active = false;
    bool seeking_reported = false;
    bool buffering = false;
    bool same_item = false;
    bool fullscreen = false;
    bool fullscreen_and_maximized = false;
    MediaKind media_kind = MediaKind::Other;
    PlaybackState playback_state = PlaybackState::Stopped;

    bool operator==(const StateBlock&) const = default;
};

enum class NotificationKind : std::uint8_t {
    Playing = 0,
    Paused = 1,
    Finished = 2,
    Cancelled = 3,
    Error = 4,
    SeekingChanged = 5,
    BufferingChanged = 6,
    MediaKindChanged = 7,
    Loaded = 8,
    Position = 9,
    Duration = 10,
    Rate = 11,
    Fullscreen = 12,
    BufferedRanges = 14,
    DisplayRate = 15,
    Metadata = 16,
    Artwork = 17,
    QueueState = 18,
    SeekPerformed = 19,
};

struct Notification {
    NotificationKind kind = NotificationKind::Playing;
    std::string error_text;    // Error
    bool seeking = false;      // SeekingChanged
    ItemMetadata metadata;     // Metadata
    std::string artwork;       // Artwork
    bool can_go_next = false;  // QueueState
    bool can_go_previous = false;
    StateBlock state;
};

}  // namespace crv::mpv
