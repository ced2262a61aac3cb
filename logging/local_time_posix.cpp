/*
 * Takes one clock reading and splits it into local calendar fields plus the millisecond within the
 * second.
 */
#include <chrono>
#include <ctime>

#include "logging/local_time.h"

namespace crv::logging {

std::optional<LocalTime> local_time_now() {
    const auto now = std::chrono::system_clock::now();
    const auto since_epoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm broken{};
    if (localtime_r(&seconds, &broken) == nullptr) {
        return std::nullopt;
    }
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
    // `tm` counts years from 1900 and months from 0, so 125 and 2 become 2025 and 3.
    return LocalTime{broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour,
                     broken.tm_min, broken.tm_sec, static_cast<int>(milliseconds)};
}

}  // namespace crv::logging
