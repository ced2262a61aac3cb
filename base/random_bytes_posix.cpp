#include "base/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace crv {

std::optional<std::string> fill_random_bytes(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // Large requests may come back short; a signal may interrupt a wait
        // for the entropy pool at early boot.
        const ssize_t got = ::getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::system_category().message(errno);
        }
        filled += static_cast<std::size_t>(got);
    }
    return std::nullopt;
}

}  // namespace crv
