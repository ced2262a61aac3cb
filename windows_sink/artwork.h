// The item's artwork arrives as a data URL ("data:image/jpeg;base64,...").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace crv::windows_sink {

// The image bytes: everything after the first comma, decoded as Base64.
// Nothing when there is no comma or the Base64 does not decode.
std::optional<std::vector<std::uint8_t>> decode_artwork(std::string_view data_url);

}  // namespace crv::windows_sink
