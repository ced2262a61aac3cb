/*
 * Translates window decoration modes to and from their names by searching one shared table, so
 * both directions agree.
 */
#include "config/window_decorations.h"

#include <array>
#include <utility>

namespace crv::config {

namespace {
// A new mode needs a row here and a larger count, or it can be neither read nor written.
constexpr std::array<std::pair<WindowDecorations, std::string_view>, 3> kNames{{
    {WindowDecorations::Csd, "csd"},
    {WindowDecorations::Server, "server"},
    {WindowDecorations::ServerThemed, "serverThemed"},
}};
}  // namespace

// Case matters: "CSD" finds nothing.
std::optional<WindowDecorations> decorations_from_name(std::string_view name) {
    for (const auto& [mode, mode_name] : kNames) {
        if (mode_name == name) {
            return mode;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> decorations_name(WindowDecorations mode) {
    for (const auto& [known, mode_name] : kNames) {
        if (known == mode) {
            return mode_name;
        }
    }
    return std::nullopt;
}

}  // namespace crv::config
