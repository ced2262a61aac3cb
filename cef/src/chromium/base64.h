// Base64 as the DevTools protocol carries binary data (standard alphabet,
// with padding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cef_runtime::chromium {

std::string base64_encode(std::string_view bytes);
// None for text outside the alphabet or of a length no encoder produces.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace cef_runtime::chromium
