// Reading a whole small file (settings, instance identity) as text.
#pragma once

#include <optional>
#include <string>

namespace crv::config {

// The file's bytes, or nothing when it is missing, not a regular file, empty
// or cannot be read.
std::optional<std::string> read_file_text(const std::string& path);

}  // namespace crv::config
