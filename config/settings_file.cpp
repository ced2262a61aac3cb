/*
 * Turns the settings record into JSON text and back, and carries that text to and from disk.
 * Reading parses the whole text first, then passes each known key to a small helper that writes
 * its field only if the member exists with a fitting type, so values already in the record serve
 * as defaults. Writing builds an ordered object, so the file lists members in the order they are
 * assigned here. Both directions spell the keys out separately, and a renamed key has to change in
 * both.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/atomic_file.h"
#include "config/config_json.h"
#include "config/file_text.h"
#include "config/settings_json.h"
#include "config/utf8_cut.h"
#include "config/window_decorations.h"

namespace crv::config {

namespace {

using Json = nlohmann::ordered_json;

// A missing member, null or another type leaves the field as it was, but an empty string does
// replace it.
void take_text(const Json& object, const char* key, std::string& into) {
    const auto member = object.find(key);
    if (member != object.end() && member->is_string()) {
        into = member->get<std::string>();
    }
}

// Whole numbers only (no fraction, no exponent) within the signed 64-bit
// range; the field keeps their low 32 bits in two's complement.
void take_int32(const Json& object, const char* key, std::int32_t& into) {
    const auto member = object.find(key);
    if (member == object.end()) {
        return;
    }
    // nlohmann holds parsed non-negative whole numbers as unsigned, and is_number_integer() is
    // true for those too, so this test must come first for the range check to apply. 1.0 and 1e3
    // are held as floating point, match neither branch and change nothing.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            // 4294967297 becomes 1 and 3000000000 becomes -1294967296.
            into = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        }
    } else if (member->is_number_integer()) {
        const auto value = member->get<std::int64_t>();
        into = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
}

// Rounds to the nearest float; magnitudes past the float range become
// infinite rather than undefined.
float to_float(double value) {
    constexpr double kOverflow = 0x1.ffffffp+127;  // halfway between FLT_MAX and 2^128
    // The halfway value itself counts as overflow, because rounding half to even would carry it to
    // 2^128. Infinities and NaN skip this branch and convert as they are.
    if (std::isfinite(value) && std::fabs(value) >= kOverflow) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        return value > 0 ? kInfinity : -kInfinity;
    }
    return static_cast<float>(value);
}

// Whole numbers count as well: 2 and 2.0 both give 2.0F. A number such as 1e39 is stored as
// infinity.
void take_float(const Json& object, const char* key, float& into) {
    const auto member = object.find(key);
    if (member != object.end() && member->is_number()) {
        into = to_float(member->get<double>());
    }
}

// Only true and false are taken; 1 or "true" leaves the field alone.
void take_bool(const Json& object, const char* key, bool& into) {
    const auto member = object.find(key);
    if (member != object.end() && member->is_boolean()) {
        into = member->get<bool>();
    }
}

void take_decorations(const Json& object, const char* key, WindowDecorations& into) {
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string()) {
        return;
    }
    // An unknown name yields nothing, so the mode already in the record stays.
    if (auto mode = decorations_from_name(member->get_ref<const std::string&>())) {
        into = *mode;
    }
}

}  // namespace

bool read_settings_json(std::string_view text, Settings& record) {
    const Json document = parse_config_json(text);
    // Nothing has been written to the record yet, which is what keeps it unchanged when false is
    // returned.
    if (!document.is_object()) {
        return false;
    }
    take_text(document, "serverUrl", record.server_url);
    take_text(document, "hwdec", record.hwdec);
    take_text(document, "audioPassthrough", record.audio_passthrough);
    take_text(document, "audioChannels", record.audio_channels);
    take_text(document, "logLevel", record.log_level);
    // Starts from the current name, so the byte limit also applies to a name already in the record
    // when the file has none.
    std::string device_name = record.device_name;
    take_text(document, "deviceName", device_name);
    record.device_name = cut_utf8(device_name, kDeviceNameMaxBytes);
    // Sizes are taken without a range check, zero and negative included; settings_file_json()
    // leaves such pairs out when it writes.
    take_int32(document, "windowWidth", record.window.width);
    take_int32(document, "windowHeight", record.window.height);
    take_int32(document, "windowLogicalWidth", record.window.logical_width);
    take_int32(document, "windowLogicalHeight", record.window.logical_height);
    take_float(document, "windowScale", record.window.scale);
    take_int32(document, "windowX", record.window.x);
    take_int32(document, "windowY", record.window.y);
    take_bool(document, "windowMaximized", record.window.maximized);
    take_bool(document, "audioExclusive", record.audio_exclusive);
    take_bool(document, "disableGpuCompositing", record.disable_gpu_compositing);
    take_bool(document, "transparentTitlebar", record.transparent_titlebar);
    take_bool(document, "forceTranscoding", record.force_transcoding);
    take_decorations(document, "windowDecorations", record.window_decorations);
    take_bool(document, "hideScrollbar", record.hide_scrollbar);
    return true;
}

FileLoad load_settings_file(const std::string& path, Settings& record) {
    const FileText file = read_file_text(path);
    if (file.state == FileText::State::Missing) {
        return FileLoad::Missing;
    }
    // The text is parsed only after a complete read. An empty file is not a JSON object and so
    // counts as unusable, not as missing.
    const bool loaded = file.state == FileText::State::Read && read_settings_json(file.text, record);
    return loaded ? FileLoad::Loaded : FileLoad::Unusable;
}

// A member left out here keeps whatever the record held before a later load. The text therefore
// restores a record fully only when it is read into one whose defaults match the omitted values.
std::string settings_file_json(const Settings& record) {
    const WindowGeometry& window = record.window;
    Json document = Json::object();
    document["serverUrl"] = record.server_url;
    // Width and height go together: 1280 by 0 writes neither.
    if (window.width > 0 && window.height > 0) {
        document["windowWidth"] = window.width;
        document["windowHeight"] = window.height;
    }
    if (window.logical_width > 0 && window.logical_height > 0) {
        document["windowLogicalWidth"] = window.logical_width;
        document["windowLogicalHeight"] = window.logical_height;
    }
    // Zero, negative and NaN scales all fail this test and are left out.
    if (window.scale > 0.0F) {
        // The double equal to the stored float, so the file reads back exact.
        document["windowScale"] = std::isinf(window.scale) ? Json(nullptr) : Json(static_cast<double>(window.scale));
    }
    // Without a position the platform places the window.
    if (window.has_position()) {
        document["windowX"] = window.x;
        document["windowY"] = window.y;
    }
    document["windowMaximized"] = window.maximized;
    // Empty and "no" are both left out, so the file does not tell them apart.
    if (!record.hwdec.empty() && record.hwdec != "no") {
        document["hwdec"] = record.hwdec;
    }
    if (!record.audio_passthrough.empty()) {
        document["audioPassthrough"] = record.audio_passthrough;
    }
    if (record.audio_exclusive) {
        document["audioExclusive"] = true;
    }
    if (!record.audio_channels.empty()) {
        document["audioChannels"] = record.audio_channels;
    }
    if (record.disable_gpu_compositing) {
        document["disableGpuCompositing"] = true;
    }
    // Stored only when off, as is hideScrollbar below, while the other optional flags are stored
    // only when on. Absence thus stands for true here.
    if (!record.transparent_titlebar) {
        document["transparentTitlebar"] = false;
    }
    if (!record.log_level.empty()) {
        document["logLevel"] = record.log_level;
    }
    if (record.force_transcoding) {
        document["forceTranscoding"] = true;
    }
    // A mode without a name adds no member.
    if (auto name = decorations_name(record.window_decorations)) {
        document["windowDecorations"] = *name;
    }
    if (!record.hide_scrollbar) {
        document["hideScrollbar"] = false;
    }
    if (!record.device_name.empty()) {
        document["deviceName"] = record.device_name;
    }
    // Malformed UTF-8 cannot come from a file we parsed, but a value handed
    // in by another module is written with replacement characters rather than
    // failing the save.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The text is built in full before the file is touched.
bool write_settings_file(const std::string& path, const Settings& record) {
    return write_file_atomically(path, settings_file_json(record), ExistingFile::Replace);
}

}  // namespace crv::config
