// Our MPRIS player on the session bus: the object /org/mpris/MediaPlayer2
// with the org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player
// interfaces, under the name org.mpris.MediaPlayer2.velinor_desktop. The
// name is owned only while something is loaded, so desktops route the media
// keys to us only then.
//
// Threading: one thread ("crv-mpris") owns the object and its bus; the
// method calls it answers only post player requests or page scripts.
#pragma once

#include <systemd/sd-bus.h>

#include <filesystem>
#include <string>

#include "linux/mpris_artwork.h"
#include "linux/mpris_state.h"
#include "mpv/mpv.h"

namespace crv::linux_platform {

inline constexpr const char* kMprisName = "org.mpris.MediaPlayer2.velinor_desktop";

class MprisObject {
public:
    // `bus` stays the caller's; artwork files go to `artwork_directory`.
    MprisObject(sd_bus* bus, std::filesystem::path artwork_directory);
    ~MprisObject();
    MprisObject(const MprisObject&) = delete;
    MprisObject& operator=(const MprisObject&) = delete;

    // Applies one notification and tells the clients what changed.
    void handle(const mpv::Notification& notification);

    const MprisState& state() const { return m_state; }

private:
    void publish(const MprisChanges& changes);
    void appear();
    void disappear();

    sd_bus* m_bus;
    MprisState m_state;
    ArtworkFile m_artwork;
    sd_bus_slot* m_root_slot = nullptr;
    sd_bus_slot* m_player_slot = nullptr;
    std::string m_owned_name;  // empty while the player is not on the bus
};

}  // namespace crv::linux_platform
