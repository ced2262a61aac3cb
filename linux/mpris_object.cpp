/*
 * Puts the player on D-Bus as an MPRIS media player, so that the desktop's media controls can show
 * and steer it. Notifications enter through `handle`, which updates `m_state` and then has
 * `publish` add the object to the bus, take it off or announce changes. In the other direction
 * sd-bus calls the callbacks listed in two tables; they read the same state and pass requests to
 * the player or the page. Nothing here takes a lock, so `handle` and the dispatching of the bus
 * belong on one thread.
 */
#include "linux/mpris_object.h"

#include <mpv/client.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "linux/window_raise.h"
#include "logging/logging.h"
#include "mpv/mpv.h"

namespace crv::linux_platform {

namespace {

// Both interfaces and the signals sent by `publish` use this one path; a signal from another path
// would not reach clients watching the object.
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// These limits are both what clients are told and what `set_rate` clamps to, so the two cannot
// drift apart.
constexpr double kMinimumRate = 0.25;
constexpr double kMaximumRate = 4.0;

// The pointer is the `this` that `appear` registers with both tables. The table entries use offset
// 0, so sd-bus hands it to property callbacks unshifted and the cast holds.
const MprisState& state_of(void* userdata) { return static_cast<MprisObject*>(userdata)->state(); }

// ---- what the clients ask for: the player, or the page that knows the queue ----

void go_next(const MprisState& state) {
    // The same test backs CanGoNext, so a client that calls Next regardless gets a successful
    // reply and nothing happens.
    if (state.can_go_next()) {
        // The script checks for the function first, so a page that does not define it ignores the
        // call instead of raising an error.
        mpv::call_page_call_hook("if(window._nativeHostInput) window._nativeHostInput(['next']);");
    }
}

void go_previous(const MprisState& state) {
    if (state.can_go_previous()) {
        mpv::call_page_call_hook("if(window._nativeHostInput) window._nativeHostInput(['previous']);");
    }
}

// The seek goes through the page, which knows the item, not to the player.
void seek_to(std::int64_t position_us) {
    // MPRIS counts in microseconds and the page is given whole milliseconds; the division drops
    // the rest, so 1500999 becomes 1500.
    mpv::call_page_call_hook(fmt::format("if(window._nativeSeek) window._nativeSeek({});", position_us / 1000));
}

int on_next(sd_bus_message* message, void* userdata, sd_bus_error*) {
    go_next(state_of(userdata));
    return sd_bus_reply_method_return(message, "");
}

int on_previous(sd_bus_message* message, void* userdata, sd_bus_error*) {
    go_previous(state_of(userdata));
    return sd_bus_reply_method_return(message, "");
}

int on_play(sd_bus_message* message, void*, sd_bus_error*) {
    mpv::set_pause(false);
    return sd_bus_reply_method_return(message, "");
}

int on_pause(sd_bus_message* message, void*, sd_bus_error*) {
    mpv::set_pause(true);
    return sd_bus_reply_method_return(message, "");
}

int on_play_pause(sd_bus_message* message, void* userdata, sd_bus_error*) {
    // Pauses only when the status is Playing; with any other status the argument is false and
    // playback resumes.
    mpv::set_pause(state_of(userdata).status() == MprisStatus::Playing);
    return sd_bus_reply_method_return(message, "");
}

int on_stop(sd_bus_message* message, void*, sd_bus_error*) {
    mpv::stop_playback();
    return sd_bus_reply_method_return(message, "");
}

int on_seek(sd_bus_message* message, void* userdata, sd_bus_error*) {
    std::int64_t offset = 0;
    // A negative result is an errno value; returning it makes sd-bus answer the call with an
    // error, so no reply is sent here.
    if (const int read = sd_bus_message_read(message, "x", &offset); read < 0) {
        return read;
    }
    const MprisState& state = state_of(userdata);
    const std::int64_t length = state.length_us();
    const std::int64_t position = state.position_us();
    const std::int64_t target = seek_target_us(position, offset);
    // A target past the end means the next item: 105 s in an item of 100 s calls `go_next`, which
    // does nothing without a next item, while exactly 100 s still seeks. With an unknown length,
    // 0, every target is sought.
    if (length > 0 && target > length) {
        go_next(state);
    } else {
        seek_to(target);
    }
    return sd_bus_reply_method_return(message, "");
}

int on_set_position(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* track = nullptr;
    std::int64_t position = 0;
    if (const int read = sd_bus_message_read(message, "ox", &track, &position); read < 0) {
        return read;
    }
    const MprisState& state = state_of(userdata);
    // A request for an item no longer shown, or outside it, is dropped.
    if (state.track_id() == track && position >= 0 && (state.length_us() == 0 || position <= state.length_us())) {
        // Reached only for the current track id and a position from 0 to the length, both
        // included; with a length of 0 there is no upper bound. The reply below is the same when
        // the request was dropped.
        seek_to(position);
    }
    return sd_bus_reply_method_return(message, "");
}

int on_open_uri(sd_bus_message*, void*, sd_bus_error* error) {
    // Fills in the error and returns a negative value, from which sd-bus builds the error reply; a
    // method return as well would answer the call twice.
    return sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "Velinor Desktop plays what its server offers");
}

int on_raise(sd_bus_message* message, void*, sd_bus_error*) {
    raise_player_window();
    return sd_bus_reply_method_return(message, "");
}

// Answers without ending the program, in line with CanQuit, which is false.
int on_quit(sd_bus_message* message, void*, sd_bus_error*) { return sd_bus_reply_method_return(message, ""); }

// ---- properties ----

int get_true(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // sd-bus reads a "b" argument as an int, not as a one-byte bool.
    return sd_bus_message_append(reply, "b", 1);
}

int get_false(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 0);
}

int get_identity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "Velinor Desktop");
}

int get_desktop_entry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "velinor-desktop");
}

int get_no_strings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // For an array the count comes first; 0 means an empty list with no strings to follow.
    return sd_bus_message_append(reply, "as", 0);
}

int get_status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
    return sd_bus_message_append(reply, "s", status_name(state_of(userdata).status()));
}

int get_rate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
             sd_bus_error*) {
    return sd_bus_message_append(reply, "d", state_of(userdata).rate());
}

int set_rate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*, sd_bus_error*) {
    double rate = 0;
    if (const int read = sd_bus_message_read(value, "d", &rate); read < 0) {
        return read;
    }
    // A rate of 0 would mean pause; MinimumRate keeps well-behaved clients
    // from asking for it.
    if (std::isfinite(rate) && rate > 0) {
        // The speed goes to the player in thousandths: 1.5 becomes 1500, 10 is clamped to 4.0 and
        // becomes 4000, and 0.1 becomes 250. The finite check comes first because NaN passes
        // through the clamp and has no integer value to round to.
        mpv::player_set_speed(static_cast<std::int32_t>(std::lround(std::clamp(rate, kMinimumRate, kMaximumRate) *
                                                                    1000.0)));
    }
    // An ignored value also counts as success, so the client gets no error for it.
    return 0;
}

int get_minimum_rate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    return sd_bus_message_append(reply, "d", kMinimumRate);
}

int get_maximum_rate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    return sd_bus_message_append(reply, "d", kMaximumRate);
}

// The player's volume is in percent; MPRIS's 1.0 is full volume.
int get_volume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // Full volume is the answer while there is no player handle to ask.
    double percent = 100.0;
    if (mpv_handle* handle = mpv::player_handle()) {
        mpv_get_property(handle, "volume", MPV_FORMAT_DOUBLE, &percent);
    }
    return sd_bus_message_append(reply, "d", percent / 100.0);
}

int set_volume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*, sd_bus_error*) {
    double volume = 0;
    if (const int read = sd_bus_message_read(value, "d", &volume); read < 0) {
        return read;
    }
    if (std::isfinite(volume)) {
        // Rounded to whole percent after clamping: 0.505 or so lands on a neighbouring percent,
        // 1.7 gives 100 and -1 gives 0.
        mpv::player_set_volume(static_cast<std::int32_t>(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)));
    }
    return 0;
}

int get_position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error*) {
    return sd_bus_message_append(reply, "x", state_of(userdata).position_us());
}

int get_can_go_next(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                    sd_bus_error*) {
    return sd_bus_message_append(reply, "b", state_of(userdata).can_go_next() ? 1 : 0);
}

int get_can_go_previous(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*) {
    return sd_bus_message_append(reply, "b", state_of(userdata).can_go_previous() ? 1 : 0);
}

// Page texts are repaired to UTF-8 first: the bus refuses anything else.
int append_text(sd_bus_message* reply, const char* key, const std::string& text) {
    // The repaired string is a temporary that lives until the end of this statement; that is
    // enough, since the message copies the text.
    return sd_bus_message_append(reply, "{sv}", key, "s", repair_utf8(text).c_str());
}

int get_metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                 sd_bus_error*) {
    const MprisState& state = state_of(userdata);
    const mpv::ItemMetadata& item = state.metadata();
    const std::string track = state.track_id();
    // Builds the dictionary entry by entry. Each step runs only while `result` is not negative, so
    // the first failure skips the rest and is what the caller gets.
    int result = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (result >= 0) {
        // The track id is the one entry without a condition. Clients send it back in SetPosition,
        // where it is compared with the current one; type "o" requires it to be a valid object
        // path.
        result = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", track.c_str());
    }
    // An unknown length is left out rather than sent as 0, as are empty texts and track numbers
    // below 1 further down.
    if (result >= 0 && state.length_us() > 0) {
        result = sd_bus_message_append(reply, "{sv}", "mpris:length", "x", state.length_us());
    }
    if (result >= 0 && !item.title.empty()) {
        result = append_text(reply, "xesam:title", item.title);
    }
    if (result >= 0 && !item.artist.empty()) {
        // The artist is a list in MPRIS, hence "as" with a count of 1, and hence no use of
        // `append_text`, which writes a plain string.
        result = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, repair_utf8(item.artist).c_str());
    }
    if (result >= 0 && !item.album.empty()) {
        result = append_text(reply, "xesam:album", item.album);
    }
    if (result >= 0 && item.track_number > 0) {
        result = sd_bus_message_append(reply, "{sv}", "xesam:trackNumber", "i", item.track_number);
    }
    if (result >= 0 && !state.art_url().empty()) {
        result = append_text(reply, "mpris:artUrl", state.art_url());
    }
    return result < 0 ? result : sd_bus_message_close_container(reply);
}

// A property with this flag has to be named in the changes given to `publish` whenever its value
// changes, or clients keep showing the old one.
constexpr auto kEmits = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
// Promises clients that the value stays the same while the object exists, so they may cache it; it
// fits only getters that return a fixed value.
constexpr auto kConst = SD_BUS_VTABLE_PROPERTY_CONST;
// Lets callers without special privileges use a method or set a property.
constexpr auto kAnyone = SD_BUS_VTABLE_UNPRIVILEGED;

// sd-bus keeps a pointer to the table instead of a copy, so both tables have static storage and
// outlast the slots.
const sd_bus_vtable kRootVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", on_raise, kAnyone),
    SD_BUS_METHOD("Quit", "", "", on_quit, kAnyone),
    SD_BUS_PROPERTY("CanQuit", "b", get_false, 0, kConst),
    SD_BUS_PROPERTY("CanRaise", "b", get_true, 0, kConst),
    SD_BUS_PROPERTY("HasTrackList", "b", get_false, 0, kConst),
    SD_BUS_PROPERTY("Identity", "s", get_identity, 0, kConst),
    SD_BUS_PROPERTY("DesktopEntry", "s", get_desktop_entry, 0, kConst),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", get_no_strings, 0, kConst),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", get_no_strings, 0, kConst),
    SD_BUS_VTABLE_END,
};

// The object exists only while something is loaded, so play, pause and seek
// are always possible while a client can see it.
const sd_bus_vtable kPlayerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", on_next, kAnyone),
    SD_BUS_METHOD("Previous", "", "", on_previous, kAnyone),
    SD_BUS_METHOD("Pause", "", "", on_pause, kAnyone),
    SD_BUS_METHOD("PlayPause", "", "", on_play_pause, kAnyone),
    SD_BUS_METHOD("Stop", "", "", on_stop, kAnyone),
    SD_BUS_METHOD("Play", "", "", on_play, kAnyone),
    SD_BUS_METHOD("Seek", "x", "", on_seek, kAnyone),
    SD_BUS_METHOD("SetPosition", "ox", "", on_set_position, kAnyone),
    SD_BUS_METHOD("OpenUri", "s", "", on_open_uri, kAnyone),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", get_status, 0, kEmits),
    SD_BUS_WRITABLE_PROPERTY("Rate", "d", get_rate, set_rate, 0, kEmits | kAnyone),
    SD_BUS_PROPERTY("Metadata", "a{sv}", get_metadata, 0, kEmits),
    // Neither the volume nor the position is announced when it changes:
    // clients ask for them.
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", get_volume, set_volume, 0, kAnyone),
    SD_BUS_PROPERTY("Position", "x", get_position, 0, 0),
    SD_BUS_PROPERTY("MinimumRate", "d", get_minimum_rate, 0, kConst),
    SD_BUS_PROPERTY("MaximumRate", "d", get_maximum_rate, 0, kConst),
    SD_BUS_PROPERTY("CanGoNext", "b", get_can_go_next, 0, kEmits),
    SD_BUS_PROPERTY("CanGoPrevious", "b", get_can_go_previous, 0, kEmits),
    SD_BUS_PROPERTY("CanPlay", "b", get_true, 0, kConst),
    SD_BUS_PROPERTY("CanPause", "b", get_true, 0, kConst),
    SD_BUS_PROPERTY("CanSeek", "b", get_true, 0, kConst),
    SD_BUS_PROPERTY("CanControl", "b", get_true, 0, kConst),
    SD_BUS_VTABLE_END,
};

}  // namespace

// The bus is borrowed, without a reference taken. It has to outlive this object, because the
// destructor still releases the name and the slots through it.
MprisObject::MprisObject(sd_bus* bus, std::filesystem::path artwork_directory)
    : m_bus(bus), m_artwork(std::move(artwork_directory)) {}

MprisObject::~MprisObject() { disappear(); }

// Updates the state before publishing, because sd-bus calls the getters for the new values while
// it builds the change signal.
void MprisObject::handle(const mpv::Notification& notification) {
    if (notification.kind == mpv::NotificationKind::Artwork) {
        // When the image cannot be stored, the earlier file and its URL stay in use and nothing is
        // announced.
        if (const std::optional<std::string> url = m_artwork.replace(notification.artwork)) {
            publish(m_state.set_art_url(*url));
        }
        return;
    }
    const MprisChanges changes = m_state.apply(notification);
    // `loaded` is optional, and an unset value does not compare equal to false, so the file is
    // removed only when an item was really unloaded.
    if (changes.loaded == false) {
        m_artwork.remove();
    }
    publish(changes);
}

// A change of `loaded` is handled alone: a newly published object is read through its getters, and
// one taken off the bus has nothing to announce.
void MprisObject::publish(const MprisChanges& changes) {
    if (changes.loaded) {
        *changes.loaded ? appear() : disappear();
        return;
    }
    // An empty name means the object is not on the bus. The state has already been updated, so the
    // getters serve it once `appear` succeeds.
    if (m_owned_name.empty()) {
        return;
    }
    if (!changes.properties.empty()) {
        std::vector<char*> names;
        for (const char* name : changes.properties) {
            names.push_back(const_cast<char*>(name));
        }
        // sd-bus expects a null-terminated array of `char*`; the casts above only satisfy that
        // signature, as the names are not modified. They must be properties in `kPlayerVtable`.
        names.push_back(nullptr);
        sd_bus_emit_properties_changed_strv(m_bus, kPath, kPlayerInterface, names.data());
    }
    if (changes.seeked_us) {
        sd_bus_emit_signal(m_bus, kPath, kPlayerInterface, "Seeked", "x", *changes.seeked_us);
    }
}

void MprisObject::appear() {
    // The name is set only after every step succeeded, so it doubles as the mark that the object
    // is published; a second registration would overwrite the slots.
    if (!m_owned_name.empty()) {
        return;
    }
    // Both interfaces are added before the name is requested, so a client that sees the name
    // appear finds the object complete.
    if (sd_bus_add_object_vtable(m_bus, &m_root_slot, kPath, kRootInterface, kRootVtable, this) < 0 ||
        sd_bus_add_object_vtable(m_bus, &m_player_slot, kPath, kPlayerInterface, kPlayerVtable, this) < 0) {
        CRV_WARN("Media", "[MPRIS] could not publish the player object");
        // Also drops the first interface when only the second failed. The name stays empty, so a
        // later load tries again.
        disappear();
        return;
    }
    // A second instance (another configuration directory) takes a name of
    // its own, as MPRIS lets players with several instances do.
    std::string name = kMprisName;
    // Without flags the request does not queue behind another owner but fails with -EEXIST, which
    // leads to the second name; process 4711 appends ".instance4711".
    int requested = sd_bus_request_name(m_bus, name.c_str(), 0);
    if (requested == -EEXIST) {
        name += ".instance" + std::to_string(getpid());
        requested = sd_bus_request_name(m_bus, name.c_str(), 0);
    }
    if (requested < 0) {
        CRV_WARN("Media", "[MPRIS] could not take the name {}: {}", name, std::strerror(-requested));
        disappear();
        return;
    }
    m_owned_name = name;
    CRV_DEBUG("Media", "[MPRIS] on the bus as {}", name);
}

// Works from any stage of `appear` and may be repeated: the name is released only if it was taken,
// and unreferencing a null slot does nothing.
void MprisObject::disappear() {
    if (!m_owned_name.empty()) {
        // The name goes first, so clients see the player leave before its interfaces disappear.
        sd_bus_release_name(m_bus, m_owned_name.c_str());
        m_owned_name.clear();
    }
    // Dropping the slot unregisters the table and with it the `this` pointer held by sd-bus. The
    // call returns null, which clears the field for the next `appear`.
    m_player_slot = sd_bus_slot_unref(m_player_slot);
    m_root_slot = sd_bus_slot_unref(m_root_slot);
}

}  // namespace crv::linux_platform
