// One settings value changed by the page's settings UI. The page sends every
// value as text ("true"/"false" for booleans, String() for the rest) or null.
// Each key takes only what the settings page itself offers for it: a page
// that sends anything else is not that page, and its value is not kept.
// Pure functions; the process-wide record logs and saves around them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace crv::config {

enum class PageUpdate {
    Applied,     // the record holds the new value
    UnknownKey,  // nothing changed
    NullValue,   // nothing changed
    Refused,     // a value the key does not take; nothing changed
};

PageUpdate apply_page_value(Settings& record, std::string_view key, const std::optional<std::string>& value);

// Collapses each run of ASCII whitespace to one space, drops the leading
// space and one trailing space, and cuts the result to kDeviceNameMaxBytes.
std::string normalize_device_name(std::string_view text);

}  // namespace crv::config
