// Lines from foreign sources: the browser host, page consoles, the resource
// handler and libmpv. Their targets are only known at run time, so they skip
// the per-callsite cache and ask the filter each time.
#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "logging/logging.h"

namespace crv::logging {
namespace {

std::string_view without_line_ends(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

void log_foreign(std::int32_t target_code, std::int32_t level_code, const char* text, std::size_t length) {
    // Codes 0 (Main) and 1 (mpv) belong to the program itself.
    static constexpr std::array<std::string_view, 7> kTargets = {"Main", "mpv", "CEF", "Media",
                                                                 "Platform", "JS", "Resource"};
    if (target_code < 2 || target_code > 6) {
        return;
    }
    Level level = Level::Error;
    switch (level_code) {
        case 1: level = Level::Debug; break;
        case 2: level = Level::Info; break;
        case 3: level = Level::Warn; break;
        default: break;
    }
    const std::string_view target = kTargets[static_cast<std::size_t>(target_code)];
    if (detail::level_passes(level) && enabled(target, level)) {
        const std::string_view message = text == nullptr ? std::string_view() : std::string_view(text, length);
        emit(target, level, without_line_ends(message));
    }
}

void log_mpv_message(std::string_view prefix, std::int32_t mpv_level, std::string_view text) {
    Level level = Level::Warn;
    bool unhandled = false;
    switch (mpv_level) {
        case 10:  // fatal
        case 20: level = Level::Error; break;
        case 30: level = Level::Warn; break;
        case 40: level = Level::Info; break;
        case 50: level = Level::Debug; break;  // "v"
        case 60: level = Level::Trace; break;  // "debug"
        case 0:                                // "none" and "trace" are never requested
        case 70: unhandled = true; break;
        default: return;
    }
    if (!detail::level_passes(level) || !enabled("mpv", level)) {
        return;
    }
    text = without_line_ends(text);
    emit("mpv", level,
         unhandled ? fmt::format("[unhandled mpv level {}] {}: {}", mpv_level, prefix, text)
                   : fmt::format("{}: {}", prefix, text));
}

}  // namespace crv::logging
