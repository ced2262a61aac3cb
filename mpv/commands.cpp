/*
 * Turns page requests into libmpv calls or coordinator events. The player_ functions convert a
 * unit or check a text, then go through command_async or one of the property setters, which look
 * up the handle in the player slot on each call. The notify_ functions instead wrap their
 * arguments in an event and post it to the coordinator.
 */
#include "mpv/commands.h"

#include <mpv/client.h>

#include <array>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "logging/logging.h"
#include "mpv/coordinator.h"
#include "mpv/hooks.h"
#include "mpv/metadata.h"
#include "mpv/player_slot.h"
#include "mpv/stream_url.h"
#include "mpv/text.h"

namespace crv::mpv {

namespace {
// Sizes both arrays in command_async, so a longer command needs this raised along with the fatal
// message there.
constexpr std::size_t kMaxWords = 5;
}  // namespace

void command_async(std::initializer_list<std::string_view> words) {
    if (words.size() == 0 || words.size() > kMaxWords) {
        fatal("command_async takes one to five words");
    }
    // The views need not end in NUL, so each word is copied; the copies must outlive the libmpv
    // call, which reads them through argv.
    std::array<std::string, kMaxWords> owned;
    // The extra zero-initialized slot leaves a null pointer after the last word, even with five
    // words; libmpv finds the end of the command by it.
    std::array<const char*, kMaxWords + 1> argv{};
    std::size_t count = 0;
    for (const std::string_view word : words) {
        // A C string would end at the NUL, and libmpv would run a shortened word.
        if (word.find('\0') != std::string_view::npos) {
            return;
        }
        owned[count] = std::string(word);
        argv[count] = owned[count].c_str();
        ++count;
    }
    if (mpv_handle* handle = player_handle()) {
        mpv_command_async(handle, 0, argv.data());
    }
}

void set_property_flag_async(const char* name, bool value) {
    if (mpv_handle* handle = player_handle()) {
        // MPV_FORMAT_FLAG is read as an int, so the address of a bool would not do. libmpv copies
        // the value during the call, which is why a local is enough.
        int flag = value ? 1 : 0;
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_FLAG, &flag);
    }
}

void set_property_double_async(const char* name, double value) {
    if (mpv_handle* handle = player_handle()) {
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_DOUBLE, &value);
    }
}

void set_property_string_async(const char* name, std::string_view value) {
    if (value.find('\0') != std::string_view::npos) {
        return;
    }
    if (mpv_handle* handle = player_handle()) {
        const std::string owned(value);
        // MPV_FORMAT_STRING expects a pointer to a char pointer, hence the named variable whose
        // address is passed.
        const char* text = owned.c_str();
        mpv_set_property_async(handle, 0, name, MPV_FORMAT_STRING, &text);
    }
}

void set_pause(bool paused) {
    set_property_flag_async("pause", paused);
}

void stop_playback() {
    command_async({"stop"});
}

bool check_no_nul(std::string_view label, std::string_view text) {
    if (text.find('\0') == std::string_view::npos) {
        return true;
    }
    CRV_WARN("CEF", "{}: interior NUL in JS string; dropping IPC", label);
    return false;
}

// Milliseconds become fractional seconds: 90500 is sent as 90.5, counted from the start because of
// "absolute".
void player_seek(std::int64_t ms) {
    command_async({"seek", number_text(static_cast<double>(ms) / 1000.0), "absolute"});
}

void player_set_volume(std::int32_t volume) {
    set_property_double_async("volume", static_cast<double>(volume));
}

void player_set_muted(bool muted) {
    set_property_flag_async("mute", muted);
}

// The rate arrives in thousandths: 1250 sets a speed of 1.25.
void player_set_speed(std::int32_t rate_times_1000) {
    set_property_double_async("speed", static_cast<double>(rate_times_1000) / 1000.0);
}

void player_set_subtitle(std::int32_t track) {
    CRV_INFO("CEF", "playerSetSubtitle: {}", track);
    set_property_string_async("sid", track_text(track));
}

void player_add_subtitle(std::string_view url) {
    CRV_INFO("CEF", "playerAddSubtitle: {}", url);
    if (const std::optional<std::string> stream = checked_stream_url("playerAddSubtitle url", url)) {
        command_async({"sub-add", *stream, "select"});
    }
}

void player_set_audio(std::int32_t track) {
    set_property_string_async("aid", track_text(track));
}

void player_add_audio(std::string_view url) {
    CRV_INFO("CEF", "playerAddAudio: {}", url);
    if (const std::optional<std::string> stream = checked_stream_url("playerAddAudio url", url)) {
        command_async({"audio-add", *stream, "select"});
    }
}

void player_set_subtitle_delay(double seconds) {
    set_property_double_async("sub-delay", seconds);
}

void player_set_audio_delay(double seconds) {
    set_property_double_async("audio-delay", seconds);
}

void player_set_aspect_mode(std::string_view mode) {
    if (!check_no_nul("playerSetAspectMode", mode)) {
        return;
    }
    struct AspectMode {
        std::string_view name;
        bool keepaspect;
        double panscan;
    };
    // Each mode sets both properties, so nothing of the previous mode remains: going from "cover"
    // to "auto" takes panscan from 1.0 back to 0.0.
    constexpr std::array<AspectMode, 3> kModes{{{"auto", true, 0.0}, {"cover", true, 1.0}, {"fill", false, 0.0}}};
    for (const AspectMode& known : kModes) {
        if (known.name == mode) {
            set_property_flag_async("keepaspect", known.keepaspect);
            set_property_double_async("panscan", known.panscan);
            return;
        }
    }
}

void notify_metadata(std::string_view json) {
    // Empty input skips the parser and posts default metadata. The hook reads media_kind before
    // the metadata is moved into the event.
    ItemMetadata metadata = json.empty() ? ItemMetadata{} : parse_item_metadata(json);
    call_video_colour_hook(metadata.media_kind == MediaKind::Video);
    post_player_event(event::Metadata{std::move(metadata)});
}

void notify_artwork(std::string text) {
    post_player_event(event::Artwork{std::move(text)});
}

void notify_queue_change(bool can_go_next, bool can_go_previous) {
    post_player_event(event::QueueState{can_go_next, can_go_previous});
}

void notify_seek(std::int64_t ms) {
    // The event carries microseconds: 1500 ms becomes 1500000.
    post_player_event(event::SeekNotified{ms * 1000});
}

}  // namespace crv::mpv
