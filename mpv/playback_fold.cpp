/*
 * Turns a sequence of player events into one published state plus the notifications its changes
 * cause. Each event goes to its own overload of on(), which updates m_state and appends to the
 * batch; the state is stamped on the notifications once the batch is done. Private flags remember
 * what libmpv last reported and whether play is wanted, so a start can complete on whichever
 * condition arrives last. The state carries over from batch to batch, and nothing here locks, so
 * calls must not overlap.
 */
#include "mpv/playback_fold.h"

#include <variant>

#include "mpv/numbers.h"

namespace crv::mpv {

FoldedBatch PlaybackFold::fold_batch(std::span<const PlayerEvent> events) {
    FoldedBatch batch;
    // Most events notify once; a few notify twice and grow the vector once.
    batch.notifications.reserve(events.size());
    for (const PlayerEvent& event : events) {
        fold(event, batch);
    }
    // Stamping waits for the last event: positions 5 and 9 in one batch give two Position
    // notifications that both carry 9.
    batch.state = m_state;
    for (Notification& notification : batch.notifications) {
        notification.state = batch.state;
    }
    return batch;
}

void PlaybackFold::fold(const PlayerEvent& event, FoldedBatch& batch) {
    // The overload is chosen at compile time, so a new event type does not build until it has an
    // on().
    std::visit([&](const auto& alternative) { on(alternative, batch); }, event);
}

StateBlock PlaybackFold::state_block() const {
    return m_state;
}

// The reference points into the batch's vector, so use it before the next notify(), which may move
// the elements.
Notification& PlaybackFold::notify(FoldedBatch& batch, NotificationKind kind) const {
    Notification& notification = batch.notifications.emplace_back();
    notification.kind = kind;
    return notification;
}

void PlaybackFold::to_playing(FoldedBatch& batch) {
    m_state.playback_state = PlaybackState::Playing;
    // The same-item mark lasts only from the load request until playback begins.
    m_state.same_item = false;
    notify(batch, NotificationKind::Playing);
}

bool PlaybackFold::ready_to_play() const {
    return m_play_wanted && !m_state.buffering &&
           (m_state.media_kind != MediaKind::Video || m_frame_available);
}

// The item id and same_item stay as the load request set them. Play is no longer wanted after
// this, so Playing needs a later Pause event with paused false.
void PlaybackFold::on(const event::FileLoaded&, FoldedBatch& batch) {
    m_state.active = true;
    m_state.seeking_reported = false;
    m_state.playback_state = PlaybackState::Starting;
    // Recomputed from libmpv's last reports, which outlive a file; Loaded carries the result, so
    // no BufferingChanged is sent.
    m_state.buffering = m_paused_for_cache || m_core_idle;
    m_loading = false;
    m_play_wanted = false;
    m_frame_available = false;
    ++batch.file_loaded_events;
    notify(batch, NotificationKind::Loaded);
}

void PlaybackFold::on(const event::LoadRequested& event, FoldedBatch& batch) {
    m_loading = true;
    m_state.active = true;
    m_state.seeking_reported = false;
    m_state.playback_state = PlaybackState::Starting;
    m_state.buffering = m_paused_for_cache || m_core_idle;
    // Compare before the id is overwritten below. With "a" current, a request for "a" gives true
    // and one for "b" false; an empty id gives false and leaves "a" current.
    m_state.same_item = !event.item_id.empty() && event.item_id == m_current_item_id;
    if (!event.item_id.empty()) {
        m_current_item_id = event.item_id;
    }
    m_play_wanted = false;
    m_frame_available = false;
    notify(batch, NotificationKind::Loaded);
}

void PlaybackFold::on(const event::Pause& event, FoldedBatch& batch) {
    if (!m_state.active || m_state.playback_state == PlaybackState::Stopped) {
        return;
    }
    // Remembered even if playback can't start yet: while Starting, a later buffering, frame or
    // metadata event checks it and makes the move to Playing.
    m_play_wanted = !event.paused;
    if (event.paused) {
        if (m_state.playback_state != PlaybackState::Paused) {
            m_state.playback_state = PlaybackState::Paused;
            notify(batch, NotificationKind::Paused);
        }
        return;
    }
    switch (m_state.playback_state) {
        case PlaybackState::Starting:
            if (ready_to_play()) {
                to_playing(batch);
            }
            break;
        case PlaybackState::Paused:
            // Resuming does not ask ready_to_play(); buffering is then only a flag beside the
            // Playing state.
            to_playing(batch);
            break;
        case PlaybackState::Playing:
        case PlaybackState::Stopped:
            break;
    }
}

void PlaybackFold::on(const event::EndOfFile& event, FoldedBatch& batch) {
    // Seeking and buffering are closed first, so both are reported as over ahead of any end
    // notification.
    if (m_state.seeking_reported) {
        m_state.seeking_reported = false;
        notify(batch, NotificationKind::SeekingChanged).seeking = false;
    }
    if (m_state.buffering) {
        m_state.buffering = false;
        notify(batch, NotificationKind::BufferingChanged);
    }
    // Loading B while A plays sets m_loading; A's Cancelled end then stops here, sends no end
    // notification and keeps B's id. An Error end always goes on to Stopped, even with a load
    // pending.
    if (m_loading && event.end_class != EndClass::Error) {
        // The end belongs to the file that the pending load replaces.
        m_loading = false;
        m_state.active = true;
        m_state.playback_state = PlaybackState::Starting;
        return;
    }
    m_loading = false;
    m_play_wanted = false;
    m_state.active = false;
    m_state.playback_state = PlaybackState::Stopped;
    // No Position notification goes with this reset; the end notification's state carries the
    // zero.
    m_state.position_us = 0;
    m_state.same_item = false;
    m_current_item_id.clear();
    switch (event.end_class) {
        case EndClass::Finished:
            notify(batch, NotificationKind::Finished);
            break;
        case EndClass::Cancelled:
            notify(batch, NotificationKind::Cancelled);
            break;
        case EndClass::Error:
            notify(batch, NotificationKind::Error).error_text = event.error_text;
            break;
    }
}

void PlaybackFold::on(const event::Seeking& event, FoldedBatch& batch) {
    if (m_state.playback_state == PlaybackState::Stopped || event.seeking == m_state.seeking_reported) {
        return;
    }
    m_state.seeking_reported = event.seeking;
    notify(batch, NotificationKind::SeekingChanged).seeking = event.seeking;
}

// Either cause alone means buffering: if the cache pause ends while the core is still idle,
// nothing changes and nothing is sent.
void PlaybackFold::buffering_step(FoldedBatch& batch) {
    if (m_state.playback_state == PlaybackState::Stopped) {
        return;
    }
    const bool buffering = m_paused_for_cache || m_core_idle;
    if (buffering != m_state.buffering) {
        m_state.buffering = buffering;
        notify(batch, NotificationKind::BufferingChanged);
    }
    // Must follow the update above, as ready_to_play() reads the buffering flag. An audio item
    // waiting only for the core sends BufferingChanged, then Playing.
    if (m_state.playback_state == PlaybackState::Starting && ready_to_play()) {
        to_playing(batch);
    }
}

void PlaybackFold::on(const event::PausedForCache& event, FoldedBatch& batch) {
    if (event.paused == m_paused_for_cache) {
        return;
    }
    // Stored even when stopped, so that the next load starts with the right buffering flag.
    m_paused_for_cache = event.paused;
    buffering_step(batch);
}

void PlaybackFold::on(const event::CoreIdle& event, FoldedBatch& batch) {
    if (event.idle == m_core_idle) {
        return;
    }
    m_core_idle = event.idle;
    buffering_step(batch);
}

void PlaybackFold::position_step(std::int64_t us, FoldedBatch& batch) {
    // A repeated position is dropped unless a seek is open: seeking to the current spot reports
    // the same value, and that report must still end the seek.
    if (us == m_state.position_us && !m_state.seeking_reported) {
        return;
    }
    m_state.position_us = us;
    if (m_state.seeking_reported) {
        m_state.seeking_reported = false;
        notify(batch, NotificationKind::SeekingChanged).seeking = false;
    }
    notify(batch, NotificationKind::Position);
}

void PlaybackFold::on(const event::Position& event, FoldedBatch& batch) {
    position_step(event.us, batch);
}

void PlaybackFold::on(const event::FrameAvailable& event, FoldedBatch& batch) {
    if (event.available == m_frame_available) {
        return;
    }
    m_frame_available = event.available;
    // This is ready_to_play() with the frame condition already met, so the media kind does not
    // matter.
    if (event.available && m_state.playback_state == PlaybackState::Starting && m_play_wanted &&
        !m_state.buffering) {
        to_playing(batch);
    }
}

void PlaybackFold::on(const event::Speed& event, FoldedBatch& batch) {
    if (event.speed == m_state.speed) {
        return;
    }
    m_state.speed = event.speed;
    notify(batch, NotificationKind::Rate);
}

void PlaybackFold::on(const event::Duration& event, FoldedBatch& batch) {
    if (event.us == m_state.duration_us) {
        return;
    }
    m_state.duration_us = event.us;
    notify(batch, NotificationKind::Duration);
}

void PlaybackFold::on(const event::Fullscreen& event, FoldedBatch& batch) {
    if (event.fullscreen == m_state.fullscreen) {
        return;
    }
    m_state.fullscreen = event.fullscreen;
    // Taken only when fullscreen flips; later reports within fullscreen leave it as it was on
    // entry.
    m_state.fullscreen_and_maximized = event.fullscreen_and_maximized;
    notify(batch, NotificationKind::Fullscreen);
}

void PlaybackFold::on(const event::BufferedRanges& event, FoldedBatch& batch) {
    if (event.ranges == m_state.buffered_ranges) {
        return;
    }
    m_state.buffered_ranges = event.ranges;
    notify(batch, NotificationKind::BufferedRanges);
}

void PlaybackFold::on(const event::DisplayRate& event, FoldedBatch& batch) {
    if (same_reading(event.hertz, m_state.display_rate)) {
        return;
    }
    m_state.display_rate = event.hertz;
    notify(batch, NotificationKind::DisplayRate);
}

void PlaybackFold::on(const event::Metadata& event, FoldedBatch& batch) {
    if (event.metadata.media_kind != m_state.media_kind) {
        // Set before ready_to_play() reads it: a change from Video to Audio can release a start
        // that was waiting for a frame.
        m_state.media_kind = event.metadata.media_kind;
        notify(batch, NotificationKind::MediaKindChanged);
        if (m_state.playback_state == PlaybackState::Starting && ready_to_play()) {
            to_playing(batch);
        }
    }
    notify(batch, NotificationKind::Metadata).metadata = event.metadata;
}

void PlaybackFold::on(const event::Artwork& event, FoldedBatch& batch) {
    // Artwork, like the queue flags below, is not kept in the state, so repeats are passed on too.
    notify(batch, NotificationKind::Artwork).artwork = event.data_url;
}

void PlaybackFold::on(const event::QueueState& event, FoldedBatch& batch) {
    Notification& notification = notify(batch, NotificationKind::QueueState);
    notification.can_go_next = event.can_go_next;
    notification.can_go_previous = event.can_go_previous;
}

void PlaybackFold::on(const event::SeekNotified& event, FoldedBatch& batch) {
    // Runs first so that an open seek gives SeekingChanged, Position, then SeekPerformed; the last
    // is sent even if the position did not move.
    position_step(event.us, batch);
    notify(batch, NotificationKind::SeekPerformed);
}

}  // namespace crv::mpv
