/*
 * Carries a load request from the page through to playback in two stages. player_load reports the
 * request to the coordinator, checks the URLs, stores the track choices in g_pending and sends
 * libmpv a paused loadfile command. apply_pending_load later takes those choices, sets the tracks
 * and unpauses. The stages meet in g_pending, which is guarded by a mutex and holds at most one
 * load, so a newer request replaces choices not yet applied.
 */
#include "mpv/load.h"

#include <mpv/client.h>

#include <mutex>
#include <optional>
#include <utility>

#include "logging/logging.h"
#include "mpv/commands.h"
#include "mpv/coordinator.h"
#include "mpv/dialect.h"
#include "mpv/error.h"
#include "mpv/hooks.h"
#include "mpv/metadata.h"
#include "mpv/stream_url.h"
#include "mpv/text.h"

namespace crv::mpv {

namespace {

struct PendingLoad {
    std::int64_t video = 0;
    std::int64_t audio = 0;
    std::int64_t subtitle = 0;
    std::string external_audio_url;
    std::string external_subtitle_url;
    bool automatic_audio = false;
};

std::mutex g_pending_mutex;  // guards g_pending
std::optional<PendingLoad> g_pending;

void add_external_track(const char* command, std::string_view what, const std::string& url) {
    if (url.empty()) {
        return;
    }
    // libmpv reads strings up to the first NUL, so such a URL would be cut short; only this track
    // is skipped, the rest of the load goes on.
    if (url.find('\0') != std::string::npos) {
        CRV_WARN("crv_mpv::api", "{} path has interior NUL: {}", what, url);
        return;
    }
    command_async({command, url, "select"});
}

void load_media(const std::string& url, double start_seconds, std::int64_t video, std::int64_t audio,
                std::int64_t subtitle, const std::string& external_audio_url,
                const std::string& external_subtitle_url, bool infinite) {
    // A live stream without chosen audio lets libmpv pick its audio track.
    const bool automatic_audio = infinite && external_audio_url.empty() && audio == 0;
    {
        std::lock_guard lock(g_pending_mutex);
        // Must be stored before loadfile is sent: the loaded report could otherwise arrive first,
        // find nothing pending and leave the file paused.
        g_pending = PendingLoad{video, audio, subtitle, external_audio_url, external_subtitle_url, automatic_audio};
    }
    // Always paused: apply_pending_load unpauses once the tracks are chosen.
    const std::string options = load_options(start_seconds, automatic_audio);
    // The index sits in the place before the options, so -1 is passed to fill it; without an index
    // parameter the options move up one place.
    if (dialect().loadfile_takes_index) {
        command_async({"loadfile", url, "replace", "-1", options});
    } else {
        command_async({"loadfile", url, "replace", options});
    }
}

// Puts `url` into the form libmpv opens; false (after the warning) when it is
// refused. An external track's empty URL means none.
bool to_stream_url(std::string_view label, std::string& url, bool may_be_empty) {
    if (may_be_empty && url.empty()) {
        return true;
    }
    std::optional<std::string> stream = checked_stream_url(label, url);
    if (!stream) {
        return false;
    }
    url = std::move(*stream);
    return true;
}

}  // namespace

void player_load(const LoadRequest& request) {
    CRV_INFO("CEF", "playerLoad: video={} audio={} sub={} start={}ms infinite={} extAudio={} extSub={} url={}",
             request.video, request.audio, request.subtitle, request.start_ms, request.infinite,
             request.external_audio_url, request.external_subtitle_url, request.url);
    ItemMetadata metadata =
        request.metadata_json.empty() ? ItemMetadata{} : parse_item_metadata(request.metadata_json);
    post_player_event(event::LoadRequested{metadata.item_id});
    // Milliseconds to microseconds: a start of 90500 becomes 90500000.
    post_player_event(event::Position{request.start_ms * 1000});
    if (!request.metadata_json.empty()) {
        // The media kind is read here because the next statement moves the metadata away.
        call_video_colour_hook(metadata.media_kind == MediaKind::Video);
        post_player_event(event::Metadata{std::move(metadata)});
    }
    if (!check_no_nul("playerLoad url", request.url) ||
        !check_no_nul("playerLoad ext audio", request.external_audio_url) ||
        !check_no_nul("playerLoad ext sub", request.external_subtitle_url)) {
        return;
    }
    // Copies, because the request is const and to_stream_url rewrites its argument in place.
    std::string url = request.url;
    std::string external_audio_url = request.external_audio_url;
    std::string external_subtitle_url = request.external_subtitle_url;
    if (!to_stream_url("playerLoad url", url, false) ||
        !to_stream_url("playerLoad ext audio", external_audio_url, true) ||
        !to_stream_url("playerLoad ext sub", external_subtitle_url, true)) {
        // The page hears what a file that libmpv cannot open gives it.
        post_player_event(event::EndOfFile{EndClass::Error, error_message(MPV_ERROR_LOADING_FAILED)});
        return;
    }
    // Dividing by 1000.0 keeps the fraction: 90500 ms become 90.5 s.
    load_media(url, static_cast<double>(request.start_ms) / 1000.0, request.video, request.audio,
               request.subtitle, external_audio_url, external_subtitle_url, request.infinite);
}

std::string load_options(double start_seconds, bool automatic_audio) {
    std::string options = "start=" + number_text(start_seconds) + ",pause=yes";
    if (automatic_audio) {
        options += ",track-auto-selection=yes";
    }
    return options;
}

void apply_pending_load() {
    std::optional<PendingLoad> pending;
    {
        std::lock_guard lock(g_pending_mutex);
        // Taking the value out leaves g_pending empty, so one load is applied once, and the lock
        // is released before any command is sent.
        pending = std::exchange(g_pending, std::nullopt);
    }
    if (!pending) {
        return;
    }
    set_property_string_async("vid", track_text(pending->video));
    // With automatic audio, aid is left alone so that libmpv's own choice stands.
    if (!pending->automatic_audio) {
        set_property_string_async("aid", track_text(pending->audio));
    }
    set_property_string_async("sid", track_text(pending->subtitle));
    // External tracks are added with "select", so sending them after aid and sid lets them replace
    // that choice.
    add_external_track("audio-add", "ext audio", pending->external_audio_url);
    add_external_track("sub-add", "ext sub", pending->external_subtitle_url);
    set_pause(false);
}

}  // namespace crv::mpv
