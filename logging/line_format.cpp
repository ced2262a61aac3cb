/*
 * Builds one log line by appending its pieces to the caller's string, so text already there stays.
 * The style picks the layout: file lines carry the date, level name and target, console lines an
 * optional time and a target that may be coloured. Both level tables are indexed by the level's
 * numeric value, so their order must follow the enum.
 */
#include "logging/line_format.h"

#include <array>
#include <cstddef>

namespace crv::logging {
namespace {

constexpr std::array<std::string_view, 5> kLevelNames = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR"};

// The level shows on the console only as the colour of the target.
constexpr std::array<std::string_view, 5> kLevelColours = {"\x1b[2m", "\x1b[36m", "\x1b[32m",
                                                           "\x1b[33m", "\x1b[31m"};
constexpr std::string_view kColourReset = "\x1b[0m";

// Appends `value` with at least `width` digits, zero-padded. Stamps are on
// every line, so this avoids a general formatter.
void append_number(std::string& out, int value, std::size_t width) {
    std::array<char, 12> digits{};
    std::size_t count = 0;
    // A negative value is written as 0, so no sign can appear in a stamp.
    unsigned magnitude = value < 0 ? 0U : static_cast<unsigned>(value);
    // Digits are stored lowest first, 45 as '5' then '4'. The body runs once even for 0, which
    // still yields a digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && count < digits.size());
    // For 5 with width 2, `count` is 1, so one zero goes ahead: "05". A longer value is not cut.
    for (std::size_t i = count; i < width; ++i) {
        out.push_back('0');
    }
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

void append_time_of_day(std::string& out, const LocalTime& time) {
    append_number(out, time.hour, 2);
    out.push_back(':');
    append_number(out, time.minute, 2);
    out.push_back(':');
    append_number(out, time.second, 2);
}

}  // namespace

std::string_view level_name(Level level) { return kLevelNames[static_cast<std::size_t>(level)]; }

void format_line(std::string& out, const LineStyle& style, const std::optional<LocalTime>& time,
                 std::string_view target, Level level, std::string_view message) {
    const auto index = static_cast<std::size_t>(level);
    if (style.kind == LineStyle::Kind::File) {
        if (time) {
            append_number(out, time->year, 4);
            out.push_back('-');
            append_number(out, time->month, 2);
            out.push_back('-');
            append_number(out, time->day, 2);
            out.push_back('T');
            append_time_of_day(out, *time);
            out.push_back(' ');
        }
        const std::string_view name = kLevelNames[index];
        out.append(name);
        // Pads to seven columns so that targets line up: INFO gets three spaces, ERROR two. A name
        // longer than seven would wrap this unsigned subtraction.
        out.append(7 - name.size(), ' ');
        out.append(" [");
        out.append(target);
        out.append("] ");
    } else {
        if (style.timestamp && time) {
            append_time_of_day(out, *time);
            out.push_back('.');
            append_number(out, time->millisecond, 3);
            out.push_back(' ');
        }
        if (style.colours) {
            out.append(kLevelColours[index]);
        }
        out.push_back('[');
        out.append(target);
        out.push_back(']');
        // Resets before the message, so only the bracketed target is coloured.
        if (style.colours) {
            out.append(kColourReset);
        }
        out.push_back(' ');
    }
    out.append(message);
    out.push_back('\n');
}

}  // namespace crv::logging
