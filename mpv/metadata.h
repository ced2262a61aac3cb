// The item metadata the page sends with a load, as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace crv::mpv {

enum class MediaKind : std::uint8_t {
    Other = 0,
    Audio = 1,
    Video = 2
};

struct ItemMetadata {
    std::string item_id;
    std::string title;
    std::string artist;
    std::string album;
    std::int64_t duration_us = 0;
    std::int32_t track_number = 0;
    MediaKind media_kind = MediaKind::Other;

    bool operator==(const ItemMetadata&) const = default;
};

// Reads the server's item JSON. Text that is not one JSON object, or that
// nests more than 64 levels deep, gives empty metadata; members of the wrong
// type count as missing.
ItemMetadata parse_item_metadata(std::string_view text);

}  // namespace crv::mpv
