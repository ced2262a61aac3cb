#include "mpv/metadata.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "mpv/numbers.h"

namespace crv::mpv {

namespace {

using Json = nlohmann::json;

// Item data is a flat object; anything nested deeper than this is not an
// item, and a page could otherwise hand over millions of levels.
constexpr int kMaxDepth = 64;

const std::string* string_member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

std::string artist_of(const Json& object) {
    if (const std::string* series = string_member(object, "SeriesName"); series && !series->empty()) {
        return *series;
    }
    const auto artists = object.find("Artists");
    if (artists != object.end() && artists->is_array() && !artists->empty() && artists->front().is_string()) {
        return artists->front().get<std::string>();
    }
    return {};
}

std::string album_of(const Json& object) {
    if (const std::string* season = string_member(object, "SeasonName"); season && !season->empty()) {
        return *season;
    }
    const std::string* album = string_member(object, "Album");
    return album ? *album : std::string();
}

std::int32_t track_number_of(const Json& object) {
    const auto found = object.find("IndexNumber");
    if (found == object.end()) {
        return 0;
    }
    if (found->is_number_integer() && !found->is_number_unsigned()) {
        return static_cast<std::int32_t>(found->get<std::int64_t>());
    }
    if (found->is_number_unsigned()) {
        const std::uint64_t value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return 0;
        }
        return static_cast<std::int32_t>(static_cast<std::int64_t>(value));
    }
    return 0;
}

std::int64_t duration_of(const Json& object) {
    const auto found = object.find("RunTimeTicks");
    if (found == object.end() || !found->is_number()) {
        return 0;
    }
    // Ticks of 100 ns to microseconds.
    return saturating_int64(found->get<double>()) / 10;
}

MediaKind media_kind_of(const Json& object) {
    const std::string* type = string_member(object, "Type");
    if (type == nullptr) {
        return MediaKind::Other;
    }
    if (*type == "Audio") {
        return MediaKind::Audio;
    }
    if (*type == "MusicVideo" || *type == "Episode" || *type == "Movie" || *type == "Video") {
        return MediaKind::Video;
    }
    return MediaKind::Other;
}

}  // namespace

ItemMetadata parse_item_metadata(std::string_view text) {
    // The callback sees each value with its depth before the value is kept;
    // too deep a text is dropped as a whole.
    bool too_deep = false;
    const auto limit_depth = [&too_deep](int depth, Json::parse_event_t, Json&) {
        too_deep = too_deep || depth > kMaxDepth;
        return !too_deep;
    };
    // Without exceptions: a syntax error or trailing garbage gives a discarded value.
    const Json object = Json::parse(text, limit_depth, false);
    if (too_deep || !object.is_object()) {
        return {};
    }
    ItemMetadata metadata;
    if (const std::string* id = string_member(object, "Id")) {
        metadata.item_id = *id;
    }
    if (const std::string* name = string_member(object, "Name")) {
        metadata.title = *name;
    }
    metadata.artist = artist_of(object);
    metadata.album = album_of(object);
    metadata.track_number = track_number_of(object);
    metadata.duration_us = duration_of(object);
    metadata.media_kind = media_kind_of(object);
    return metadata;
}

}  // namespace crv::mpv
