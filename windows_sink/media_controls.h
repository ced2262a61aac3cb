// What the media session asks of the system's media controls, as plain
// operations: the session's decisions (session_logic.h) call these, the
// system layer (system_controls.h) carries them out and tests record them.
//
// Threading: only the "windows-sink" thread calls these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace crv::windows_sink {

enum class PlaybackStatus : std::uint8_t {
    Playing,
    Paused,
    Stopped
};

// What the overlay shows for the current item.
struct DisplayFields {
    bool music = false;  // music properties, else video properties
    std::string title;
    std::string artist;                         // music only
    std::string album;                          // music only
    std::optional<std::uint32_t> track_number;  // music only, when known
    std::optional<std::string> subtitle;        // video only, when there is an artist
    bool operator==(const DisplayFields&) const = default;
};

// The seek bar, in 100-nanosecond units.
struct Timeline {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t position = 0;
    std::int64_t min_seek = 0;
    std::int64_t max_seek = 0;
    bool operator==(const Timeline&) const = default;
};

class MediaControls {
public:
    virtual ~MediaControls() = default;

    virtual void set_status(PlaybackStatus status) = 0;
    // Clears the display, fills it with `fields` and the thumbnail held (if
    // any) and shows it.
    virtual void show(const DisplayFields& fields) = 0;
    // Drops the held thumbnail, clears the display and shows it empty.
    virtual void clear() = 0;
    // Replaces the held thumbnail with an encoded image and shows it at once.
    virtual void show_thumbnail(std::span<const std::uint8_t> image) = 0;
    virtual void update_timeline(const Timeline& timeline) = 0;
    virtual void set_queue_buttons(bool can_go_next, bool can_go_previous) = 0;
};

}  // namespace crv::windows_sink
