// Reading a whole small file (settings, instance identity) as text.
#pragma once

#include <cstddef>
#include <string>

namespace crv::config {

// Far more than any file the program writes; a larger one is not ours to read.
inline constexpr std::size_t kMaxConfigFileBytes = 1 << 20;

struct FileText {
    enum class State {
        Read,      // `text` holds the whole file
        Missing,   // nothing at the path
        Unusable,  // something is there but cannot be read whole: not a
                   // regular file, larger than the cap, or a read error
    };
    State state = State::Missing;
    std::string text;
};

FileText read_file_text(const std::string& path, std::size_t max_bytes = kMaxConfigFileBytes);

}  // namespace crv::config
