// The media files of the fixture over real HTTP on 127.0.0.1, the only way
// the player opens media.
#pragma once

#include <filesystem>
#include <string>

namespace crv::mpv::testing {

// "http://127.0.0.1:PORT/<file name>" for a file in the media directory; the
// server starts on first use and serves every file of that directory by its
// name (404 for anything else).
std::string media_url(const std::filesystem::path& file);

}  // namespace crv::mpv::testing
