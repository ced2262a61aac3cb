/*
 * Fills the stamp straight from GetLocalTime, whose year and month need no offset.
 */
#include <windows.h>

#include "logging/local_time.h"

namespace crv::logging {

std::optional<LocalTime> local_time_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace crv::logging
