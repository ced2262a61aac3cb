// The text of one log line, as each output writes it.
//
// File lines:    "2025-03-01T14:05:09 INFO    [Main] message\n"
// Console lines: optional "14:05:09.123 ", then "[Main] " (plain) or the
//                target in the level's colour, then the message and "\n".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "logging/local_time.h"
#include "logging/logging.h"

namespace crv::logging {

struct LineStyle {
    enum class Kind {
        File,
        Console
    };
    Kind kind = Kind::File;
    // Console only: the time of day in front, and colours for the target.
    bool timestamp = false;
    bool colours = false;
};

// "TRACE", "DEBUG", "INFO", "WARN" or "ERROR".
std::string_view level_name(Level level);

// Appends the complete line, trailing line feed included, to `out`. `time` is
// nothing when the local time is unknown; stamps are then left out.
void format_line(std::string& out, const LineStyle& style, const std::optional<LocalTime>& time,
                 std::string_view target, Level level, std::string_view message);

}  // namespace crv::logging
