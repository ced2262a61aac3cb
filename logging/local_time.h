// The wall-clock time in the local zone, broken down for log line stamps.
// One implementation file per platform.
#pragma once

#include <optional>

namespace crv::logging {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Nothing when the system cannot tell the local time; lines then go unstamped.
std::optional<LocalTime> local_time_now();

}  // namespace crv::logging
