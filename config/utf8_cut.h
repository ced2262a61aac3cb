// Shortening UTF-8 text to a byte budget without splitting a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace crv::config {

// The longest prefix of `text` of at most `max_bytes` bytes that ends at a
// character boundary.
std::string cut_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace crv::config
