// Loading media: the page's load request, the pending track selection, and
// applying it once libmpv reports the file as loaded.
#pragma once

#include <cstdint>
#include <string>

namespace crv::mpv {

struct LoadRequest {
    std::string url;
    std::int64_t start_ms = 0;
    std::int32_t video = 0;
    std::int32_t audio = 0;
    std::int32_t subtitle = 0;
    std::string metadata_json;  // empty: no metadata
    std::string external_audio_url;
    std::string external_subtitle_url;
    bool infinite = false;
};

// The page's "playerLoad": tells the coordinator, then stores the track
// choices for the loaded file and loads it paused at the start position. A
// URL that is not an http(s) stream never reaches libmpv: the page hears the
// error a file libmpv cannot open gives.
void player_load(const LoadRequest& request);

// The load options text, e.g. "start=90.5,pause=yes".
std::string load_options(double start_seconds, bool automatic_audio);

// Applies the pending track choices and unpauses; without a pending load
// nothing happens. Registered as the coordinator's file-loaded listener.
void apply_pending_load();

}  // namespace crv::mpv
