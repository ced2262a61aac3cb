// Parsing the text of a configuration file, which anybody may have edited.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace crv::config {

// Our files are flat objects; anything nested deeper is not one of them.
inline constexpr int kMaxConfigJsonDepth = 16;

// One JSON value followed by nothing but whitespace, with at most
// kMaxConfigJsonDepth objects and arrays inside one another; anything else gives a discarded value. The
// parser keeps its own stack, so no text can exhaust the thread's.
nlohmann::ordered_json parse_config_json(std::string_view text);

}  // namespace crv::config
