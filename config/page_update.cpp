#include "config/page_update.h"

#include "config/utf8_cut.h"
#include "config/window_decorations.h"

namespace crv::config {

namespace {

bool is_ascii_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string* text_member(Settings& record, std::string_view key) {
    if (key == "hwdec") {
        return &record.hwdec;
    }
    if (key == "logLevel") {
        return &record.log_level;
    }
    if (key == "audioChannels") {
        return &record.audio_channels;
    }
    if (key == "audioPassthrough") {
        return &record.audio_passthrough;
    }
    return nullptr;
}

bool* flag_member(Settings& record, std::string_view key) {
    if (key == "audioExclusive") {
        return &record.audio_exclusive;
    }
    if (key == "hideScrollbar") {
        return &record.hide_scrollbar;
    }
    if (key == "forceTranscoding") {
        return &record.force_transcoding;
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
    if (std::string* text = text_member(record, key)) {
        // Validated where the value is used (start-up), not here.
        *text = *value;
        return PageUpdate::Applied;
    }
    if (bool* flag = flag_member(record, key)) {
        *flag = *value == "true";
        return PageUpdate::Applied;
    }
    if (key == "deviceName") {
        record.device_name = normalize_device_name(*value);
        return PageUpdate::Applied;
    }
    return PageUpdate::UnknownKey;
}

}  // namespace crv::config
