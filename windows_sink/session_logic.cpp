/*
 * Turns playback notifications into calls on the media controls, keeping between them the current
 * item, the last position in microseconds and two flags that govern the seek bar. Metadata is only
 * stored when it arrives; its texts reach the overlay with the next Playing. Play and pause write
 * the timeline at once, position reports are throttled, and an end wipes the item and holds the
 * timeline back until the next Playing, Paused or Loaded.
 */
#include "windows_sink/session_logic.h"

#include <vector>

#include "windows_sink/artwork.h"

namespace crv::windows_sink {

namespace {

using mpv::NotificationKind;

// Microseconds to the controls' 100-nanosecond units.
constexpr std::int64_t ticks(std::int64_t microseconds) { return microseconds * 10; }

}  // namespace

DisplayFields display_fields(const mpv::ItemMetadata& metadata) {
    DisplayFields fields;
    fields.title = metadata.title;
    if (metadata.media_kind == mpv::MediaKind::Audio) {
        fields.music = true;
        fields.artist = metadata.artist;
        fields.album = metadata.album;
        // A zero or negative number leaves the field unset; cast to unsigned, -1 would become
        // 4294967295.
        if (metadata.track_number > 0) {
            fields.track_number = static_cast<std::uint32_t>(metadata.track_number);
        }
    } else if (!metadata.artist.empty()) {
        fields.subtitle = metadata.artist;
    }
    return fields;
}

void SessionLogic::handle(const mpv::Notification& notification, Clock::time_point now) {
    switch (notification.kind) {
        case NotificationKind::Playing:
            m_timeline_held = false;
            m_controls.set_status(PlaybackStatus::Playing);
            m_controls.show(display_fields(m_metadata));
            update_timeline(now);
            // Lets the next position report through even inside the interval. Playing at 0 ms
            // writes the bar, a report at 50 ms writes it again and clears the flag, one at 550 ms
            // is skipped and one at 1050 ms is written.
            m_force_timeline = true;
            break;
        case NotificationKind::Paused:
        case NotificationKind::Loaded:
            m_timeline_held = false;
            m_controls.set_status(PlaybackStatus::Paused);
            update_timeline(now);
            m_force_timeline = true;
            break;
        case NotificationKind::Finished:
        case NotificationKind::Cancelled:
        case NotificationKind::Error:
            // With the stored id emptied, the same item is accepted again when it is played once
            // more.
            m_metadata = {};
            m_position_us = 0;
            m_timeline_held = true;
            m_controls.clear();
            m_controls.set_status(PlaybackStatus::Stopped);
            break;
        case NotificationKind::Position:
            m_position_us = notification.state.position_us;
            if (!m_timeline_held &&
                (!m_last_timeline || m_force_timeline || now - *m_last_timeline >= kTimelineInterval)) {
                update_timeline_from_position(now);
            }
            break;
        case NotificationKind::SeekPerformed:
            m_position_us = notification.state.position_us;
            if (!m_timeline_held) {
                update_timeline_from_position(now);
            }
            break;
        case NotificationKind::Metadata:
            // The item already shown keeps its texts and thumbnail.
            if (notification.metadata.item_id.empty() || notification.metadata.item_id != m_metadata.item_id) {
                m_metadata = notification.metadata;
            }
            break;
        case NotificationKind::Artwork:
            if (const std::optional<std::vector<std::uint8_t>> image = decode_artwork(notification.artwork)) {
                m_controls.show_thumbnail(*image);
            }
            break;
        case NotificationKind::QueueState:
            m_controls.set_queue_buttons(notification.can_go_next, notification.can_go_previous);
            break;
        default:
            break;
    }
}

void SessionLogic::update_timeline(Clock::time_point now) {
    const std::int64_t duration = ticks(m_metadata.duration_us);
    // Start and lowest seek point are 0, end and highest are the duration: three minutes,
    // 180000000 microseconds, become 1800000000 units.
    m_controls.update_timeline(Timeline{0, duration, ticks(m_position_us), 0, duration});
    m_last_timeline = now;
}

void SessionLogic::update_timeline_from_position(Clock::time_point now) {
    update_timeline(now);
    m_force_timeline = false;
}

}  // namespace crv::windows_sink
