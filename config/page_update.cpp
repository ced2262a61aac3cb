#include "config/page_update.h"

#include <algorithm>
#include <span>
#include <utility>

#include "config/utf8_cut.h"
#include "config/window_decorations.h"

namespace crv::config {

namespace {

bool is_ascii_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_one_of(std::string_view value, std::span<const std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The choices of the settings page's lists besides the empty text, which
// always means "the default".
constexpr std::string_view kLogLevels[] = {"verbose", "trace", "debug", "info", "warn", "error"};
constexpr std::string_view kChannelLayouts[] = {"stereo", "5.1", "7.1"};
constexpr std::string_view kPassthroughCodecs[] = {"ac3", "eac3", "dts", "dts-hd", "truehd"};

struct ChoiceKey {
    std::string_view key;
    std::string Settings::*member;
    std::span<const std::string_view> choices;
};
constexpr ChoiceKey kChoiceKeys[] = {
    {"hwdec", &Settings::hwdec, kHwdecModes},
    {"logLevel", &Settings::log_level, kLogLevels},
    {"audioChannels", &Settings::audio_channels, kChannelLayouts},
};

// Flags the page sends as "true" or "false".
constexpr std::pair<std::string_view, bool Settings::*> kFlagKeys[] = {
    {"audioExclusive", &Settings::audio_exclusive},
    {"hideScrollbar", &Settings::hide_scrollbar},
    {"forceTranscoding", &Settings::force_transcoding},
};

// The page's name field holds at most 64 characters, which UTF-8 spells in
// at most four bytes each.
constexpr std::size_t kMaxDeviceNameInputBytes = 4 * kDeviceNameMaxBytes;

std::string_view trim_spaces(std::string_view text) {
    while (!text.empty() && is_ascii_whitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_ascii_whitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "ac3, dts-hd" as "ac3,dts-hd"; nothing when an item is not a codec the
// audio output can pass through.
std::optional<std::string> passthrough_list(std::string_view text) {
    std::string list;
    if (trim_spaces(text).empty()) {
        return list;
    }
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trim_spaces(text.substr(0, comma));
        if (!is_one_of(item, kPassthroughCodecs)) {
            return std::nullopt;
        }
        list += list.empty() ? "" : ",";
        list += item;
        if (comma == std::string_view::npos) {
            return list;
        }
        text.remove_prefix(comma + 1);
    }
}

// Control characters (C0 other than the whitespace the name's spaces are
// made of, DEL, and C1) would reach the server and every page that shows it.
bool acceptable_device_name(std::string_view text) {
    if (text.size() > kMaxDeviceNameInputBytes) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((byte < 0x20 && !is_ascii_whitespace(text[i])) || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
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
        if (!value) {
            record.window_decorations = WindowDecorations::NotSet;
            return PageUpdate::Applied;
        }
        const std::optional<WindowDecorations> mode = decorations_from_name(*value);
        if (!mode) {
            return PageUpdate::Refused;
        }
        record.window_decorations = *mode;
        return PageUpdate::Applied;
    }
    if (!value) {
        return PageUpdate::NullValue;
    }
    for (const ChoiceKey& choice : kChoiceKeys) {
        if (choice.key == key) {
            if (!value->empty() && !is_one_of(*value, choice.choices)) {
                return PageUpdate::Refused;
            }
            record.*choice.member = *value;
            return PageUpdate::Applied;
        }
    }
    for (const auto& [name, flag] : kFlagKeys) {
        if (name == key) {
            if (*value != "true" && *value != "false") {
                return PageUpdate::Refused;
            }
            record.*flag = *value == "true";
            return PageUpdate::Applied;
        }
    }
    if (key == "audioPassthrough") {
        std::optional<std::string> list = passthrough_list(*value);
        if (!list) {
            return PageUpdate::Refused;
        }
        record.audio_passthrough = std::move(*list);
        return PageUpdate::Applied;
    }
    if (key == "deviceName") {
        if (!acceptable_device_name(*value)) {
            return PageUpdate::Refused;
        }
        record.device_name = normalize_device_name(*value);
        return PageUpdate::Applied;
    }
    return PageUpdate::UnknownKey;
}

}  // namespace crv::config
