#include "mpv/text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>

namespace crv::mpv {

std::string track_text(std::int64_t track) {
    return track == 0 ? std::string("no") : std::to_string(track);
}

std::string number_text(double value) {
    if (value == 0.0) {
        return "0";  // also for -0.0, which libmpv would read as the same position
    }
    // Fixed notation without a precision is the shortest text that round-trips.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::string json_string(const std::string& text) {
    // Replacing invalid UTF-8 keeps the dump from throwing on libmpv's texts.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace crv::mpv
