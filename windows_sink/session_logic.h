// The media session's decisions: which playback notifications change the
// system's media controls and how, the item shown, and how often the seek
// bar is rewritten.
//
// Threading: one thread ("windows-sink") owns an instance.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "mpv/mpv.h"
#include "windows_sink/media_controls.h"

namespace crv::windows_sink {

using Clock = std::chrono::steady_clock;

// Position reports rewrite the seek bar at most this often.
inline constexpr std::chrono::milliseconds kTimelineInterval{1000};

// The display for an item: music for audio, video for everything else.
DisplayFields display_fields(const mpv::ItemMetadata& metadata);

class SessionLogic {
public:
    explicit SessionLogic(MediaControls& controls) : m_controls(controls) {}

    // Applies one notification; `now` is when it is handled.
    void handle(const mpv::Notification& notification, Clock::time_point now);

private:
    void update_timeline(Clock::time_point now);
    void update_timeline_from_position(Clock::time_point now);

    MediaControls& m_controls;
    mpv::ItemMetadata m_metadata;  // empty until the first metadata event
    std::int64_t m_position_us = 0;
    std::optional<Clock::time_point> m_last_timeline;
    bool m_force_timeline = false;
    // After an end the overlay stays empty: position news does not bring the
    // seek bar back until playback starts or pauses again.
    bool m_timeline_held = false;
};

}  // namespace crv::windows_sink
