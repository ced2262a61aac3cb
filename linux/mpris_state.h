// What the desktop's media controls see of playback: the state behind our
// MPRIS player object, folded from the playback coordinator's notifications,
// and which of its properties each notification changed.
//
// Threading: one thread ("crv-mpris") owns an instance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mpv/mpv.h"

namespace crv::linux_platform {

enum class MprisStatus : std::uint8_t {
    Playing,
    Paused,
    Stopped
};

// "Playing", "Paused" or "Stopped", as clients read PlaybackStatus.
const char* status_name(MprisStatus status);

// The track id MPRIS reserves for "no track".
inline constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// What one change means for the clients.
struct MprisChanges {
    // The object appears (something is loaded) or disappears (playback ended).
    std::optional<bool> loaded;
    // Player properties whose value changed, by their D-Bus names.
    std::vector<const char*> properties;
    // A jump of the position, in microseconds: the Seeked signal.
    std::optional<std::int64_t> seeked_us;
};

// Where a Seek by `offset_us` from `position_us` lands: never before the
// start, and at the end of the range rather than past it. A client may send
// any offset, and the player may report a position before the start.
std::int64_t seek_target_us(std::int64_t position_us, std::int64_t offset_us);

class MprisState {
public:
    MprisChanges apply(const mpv::Notification& notification);
    // The artwork as a file:// URL; empty when there is none.
    MprisChanges set_art_url(std::string url);

    bool loaded() const { return m_status != MprisStatus::Stopped; }
    MprisStatus status() const { return m_status; }
    const mpv::ItemMetadata& metadata() const { return m_metadata; }
    const std::string& art_url() const { return m_art_url; }
    // An object path naming the current item, or kNoTrack.
    std::string track_id() const;
    // The player's duration once known, else the item's.
    std::int64_t length_us() const;
    std::int64_t position_us() const { return m_position_us; }
    double rate() const { return m_rate; }
    bool can_go_next() const { return m_can_go_next; }
    bool can_go_previous() const { return m_can_go_previous; }

private:
    // Everything clients are told of when it changes.
    struct Visible {
        MprisStatus status;
        std::string track_id;
        mpv::ItemMetadata metadata;
        std::string art_url;
        std::int64_t length_us;
        double rate;
        bool can_go_next;
        bool can_go_previous;
        bool operator==(const Visible&) const = default;
    };
    Visible visible() const;
    MprisChanges changes_since(const Visible& before) const;

    MprisStatus m_status = MprisStatus::Stopped;
    mpv::ItemMetadata m_metadata;
    // Counts the items shown, so that every new item gets a new track id.
    std::uint64_t m_item_number = 0;
    std::string m_art_url;
    std::int64_t m_position_us = 0;
    std::int64_t m_player_duration_us = 0;
    double m_rate = 1.0;
    bool m_can_go_next = false;
    bool m_can_go_previous = false;
};

}  // namespace crv::linux_platform
