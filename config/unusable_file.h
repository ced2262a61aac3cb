// A configuration file that exists but cannot be used. It is never written
// over: it may be the user's own edit with one stray comma, holding the
// server address and every choice made so far.
#pragma once

#include <optional>
#include <string>

namespace crv::config {

struct UnusableFile {
    std::string path;                    // where it was found
    std::optional<std::string> kept_as;  // where it was moved; nothing when it could not be moved
};

// Moves the file at `path` to "<path>.corrupt-<local date>-<time>" (with a
// number after it when that name is taken), so that a fresh file can take
// its place.
UnusableFile set_aside(const std::string& path);

}  // namespace crv::config
