/*
 * Loops over write until the buffer is used up, keeping the progress count valid on failure too.
 */
#include "base/posix_write.h"

#include <unistd.h>

#include <cerrno>

namespace crv {

bool write_all_to_descriptor(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        // With 10 bytes and a first write of 4, the next asks for 6 from offset 4.
        written += static_cast<std::size_t>(result);
    }
    return true;
}

}  // namespace crv
