#include "config/page_update.h"

#include <utility>

#include "config/utf8_cut.h"
#include "config/window_decorations.h"

namespace crv::config {

namespace {

bool is_ascii_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Texts stored as given: they are validated where they are used (start-up).
constexpr std::pair<std::string_view, std::string Settings::*> kTextKeys[] = {
    {"hwdec", &Settings::hwdec},
    {"logLevel", &Settings::log_level},
    {"audioChannels", &Settings::audio_channels},
    {"audioPassthrough", &Settings::audio_passthrough},
};

// Flags the page sends as "true" or "false".
constexpr std::pair<std::string_view, bool Settings::*> kFlagKeys[] = {
    {"audioExclusive", &Settings::audio_exclusive},
    {"hideScrollbar", &Settings::hide_scrollbar},
    {"forceTranscoding", &Settings::force_transcoding},
};

template <typename Member, std::size_t N>
Member find_member(const std::pair<std::string_view, Member> (&table)[N], std::string_view key) {
    for (const auto& [name, member] : table) {
        if (name == key) {
            return member;
        }
    }
    return nullptr;
}

}  // namespace

std::string normalize_device_name(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    for (const char c : text) {
        if (!is_ascii_whitespace(c)) {
            collapsed += c;
        } else if (collapsed.empty() || collapsed.back() != ' ') {
            collapsed += ' ';
        }
    }
    // After collapsing, at most one space leads and one trails.
    if (!collapsed.empty() && collapsed.front() == ' ') {
        collapsed.erase(0, 1);
    }
    if (!collapsed.empty() && collapsed.back() == ' ') {
        collapsed.pop_back();
    }
    return cut_utf8(collapsed, kDeviceNameMaxBytes);
}

PageUpdate apply_page_value(Settings& record, std::string_view key, const std::optional<std::string>& value) {
    // Clearing the decoration choice is the one meaningful null.
    if (key == "windowDecorations") {
        record.window_decorations =
            value ? decorations_from_name(*value).value_or(WindowDecorations::NotSet) : WindowDecorations::NotSet;
        return PageUpdate::Applied;
    }
    if (!value) {
        return PageUpdate::NullValue;
    }
    if (auto text = find_member(kTextKeys, key)) {
        record.*text = *value;
        return PageUpdate::Applied;
    }
    if (auto flag = find_member(kFlagKeys, key)) {
        record.*flag = *value == "true";
        return PageUpdate::Applied;
    }
    if (key == "deviceName") {
        record.device_name = normalize_device_name(*value);
        return PageUpdate::Applied;
    }
    return PageUpdate::UnknownKey;
}

}  // namespace crv::config
