// Writing a whole buffer to a POSIX file descriptor; for the POSIX files of
// other modules only.
#pragma once

#include <cstddef>
#include <string_view>

namespace crv {

// Writes all of `bytes`, retrying partial and interrupted writes; a write that
// accepts nothing is an error. `written` tells how much got through.
bool write_all_to_descriptor(int fd, std::string_view bytes, std::size_t& written);

}  // namespace crv
