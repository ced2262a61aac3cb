/*
 * Folds playback notifications and artwork updates into one state and works out which MPRIS
 * properties each of them altered. Both kinds of update snapshot the visible values, change the
 * fields and then compare, so a repeated value reports no property. The position stays out of that
 * comparison: it is stored silently, and only a performed seek reports it.
 */
#include "linux/mpris_state.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace crv::linux_platform {

namespace {

using mpv::NotificationKind;

}  // namespace

const char* status_name(MprisStatus status) {
    switch (status) {
        case MprisStatus::Playing: return "Playing";
        case MprisStatus::Paused: return "Paused";
        case MprisStatus::Stopped: break;
    }
    return "Stopped";
}

std::int64_t seek_target_us(std::int64_t position_us, std::int64_t offset_us) {
    std::int64_t target = 0;
    // Signed overflow is undefined in C++, so the builtin detects it. A sum too large becomes the
    // maximum, one too small becomes 0.
    if (__builtin_add_overflow(position_us, offset_us, &target)) {
        target = offset_us > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    }
    // From 5,000,000 with an offset of -8,000,000 the sum is -3,000,000, which lands at 0.
    return std::max<std::int64_t>(0, target);
}

MprisChanges MprisState::apply(const mpv::Notification& notification) {
    // Both must be read before any field changes, or the comparisons at the end would find no
    // difference.
    const Visible before = visible();
    const bool was_loaded = loaded();
    m_player_duration_us = notification.state.duration_us;
    // A speed of zero or below keeps the last rate, which starts at 1.0.
    if (notification.state.speed > 0) {
        m_rate = notification.state.speed;
    }
    std::optional<std::int64_t> seeked;
    switch (notification.kind) {
        case NotificationKind::Playing: m_status = MprisStatus::Playing; break;
        case NotificationKind::Paused:
        case NotificationKind::Loaded: m_status = MprisStatus::Paused; break;
        case NotificationKind::Finished:
        case NotificationKind::Cancelled:
        case NotificationKind::Error:
            m_status = MprisStatus::Stopped;
            // The item number is kept, so the next item cannot reuse the ended one's track id.
            m_metadata = {};
            m_art_url.clear();
            m_position_us = 0;
            break;
        case NotificationKind::Position: m_position_us = notification.state.position_us; break;
        case NotificationKind::SeekPerformed:
            m_position_us = notification.state.position_us;
            seeked = m_position_us;
            break;
        case NotificationKind::Metadata:
            // The item already shown keeps its texts and artwork.
            if (notification.metadata.item_id.empty() || notification.metadata.item_id != m_metadata.item_id) {
                m_metadata = notification.metadata;
                // An empty item id cannot be matched with the shown item, so each such
                // notification counts as a new one.
                ++m_item_number;
            }
            break;
        case NotificationKind::QueueState:
            m_can_go_next = notification.can_go_next;
            m_can_go_previous = notification.can_go_previous;
            break;
        default: break;
    }
    MprisChanges changes = changes_since(before);
    // Set only on a transition: Playing to Paused leaves it empty, Stopped to Paused gives true.
    if (loaded() != was_loaded) {
        changes.loaded = loaded();
    }
    // A seek reported while nothing is loaded updates the position but is not announced.
    if (loaded()) {
        changes.seeked_us = seeked;
    }
    return changes;
}

MprisChanges MprisState::set_art_url(std::string url) {
    const Visible before = visible();
    m_art_url = std::move(url);
    return changes_since(before);
}

std::string MprisState::track_id() const {
    if (m_item_number == 0 || !loaded()) {
        return kNoTrack;
    }
    return "/org/velinor/desktop/item/" + std::to_string(m_item_number);
}

std::int64_t MprisState::length_us() const {
    return m_player_duration_us > 0 ? m_player_duration_us : m_metadata.duration_us;
}

MprisState::Visible MprisState::visible() const {
    return {m_status, track_id(), m_metadata, m_art_url, length_us(), m_rate, m_can_go_next, m_can_go_previous};
}

MprisChanges MprisState::changes_since(const Visible& before) const {
    const Visible now = visible();
    MprisChanges changes;
    if (now.status != before.status) {
        changes.properties.push_back("PlaybackStatus");
    }
    // These four values all travel in the one Metadata property, so several changes still add a
    // single entry.
    if (now.track_id != before.track_id || now.metadata != before.metadata || now.art_url != before.art_url ||
        now.length_us != before.length_us) {
        changes.properties.push_back("Metadata");
    }
    if (now.rate != before.rate) {
        changes.properties.push_back("Rate");
    }
    if (now.can_go_next != before.can_go_next) {
        changes.properties.push_back("CanGoNext");
    }
    if (now.can_go_previous != before.can_go_previous) {
        changes.properties.push_back("CanGoPrevious");
    }
    return changes;
}

}  // namespace crv::linux_platform
