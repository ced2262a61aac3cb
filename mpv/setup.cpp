/*
 * Carries out the player steps of start-up on the handle that player_handle() returns, and turns
 * libmpv's colour texts into 0xRRGGBB numbers. Without a handle both steps return early.
 * finish_player_setup reads the background property before overwriting it, parses the text and
 * keeps the number in one atomic, which captured_video_background reads from then on. The ids
 * registered by observe_player_properties come back with the property events, where
 * translate_event's switch depends on them.
 */
#include "mpv/setup.h"

#include <mpv/client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "logging/logging.h"
#include "mpv/commands.h"
#include "mpv/dialect.h"
#include "mpv/player_slot.h"

namespace crv::mpv {

namespace {

constexpr std::string_view kTarget = "mpv";

struct Observation {
    Observed id;
    const char* name;
    mpv_format format;
    // Such a property is left out when the window kind is 0.
    bool needs_window;
};

// Registration order is part of the contract with the event pump's users:
// the scale comes first so that the first window size is already scaled.
constexpr std::array<Observation, 14> kObservations{{
    {Observed::DisplayHidpiScale, "display-hidpi-scale", MPV_FORMAT_DOUBLE, false},
    {Observed::OsdDimensions, "osd-dimensions", MPV_FORMAT_NODE, true},
    {Observed::Fullscreen, "fullscreen", MPV_FORMAT_FLAG, true},
    {Observed::Pause, "pause", MPV_FORMAT_FLAG, false},
    {Observed::TimePos, "time-pos", MPV_FORMAT_DOUBLE, false},
    {Observed::Duration, "duration", MPV_FORMAT_DOUBLE, false},
    {Observed::Speed, "speed", MPV_FORMAT_DOUBLE, false},
    {Observed::Seeking, "seeking", MPV_FORMAT_FLAG, false},
    {Observed::DisplayFps, "display-fps", MPV_FORMAT_DOUBLE, false},
    {Observed::DemuxerCacheState, "demuxer-cache-state", MPV_FORMAT_NODE, false},
    {Observed::WindowMaximized, "window-maximized", MPV_FORMAT_FLAG, true},
    {Observed::PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG, false},
    {Observed::CoreIdle, "core-idle", MPV_FORMAT_FLAG, false},
    {Observed::VideoFrameInfo, "video-frame-info", MPV_FORMAT_NODE, false},
}};

// Relaxed access is enough: the number stands alone and no other data is published through it.
std::atomic<std::uint32_t> g_video_background{0};

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs at least six digits, because the last six are addressed from the end. With eight, the
// leading alpha pair is checked but not used: "FF102030" gives 0x102030.
std::uint32_t parse_hex_color(std::string_view digits) {
    // from_chars stops at the first bad digit and keeps what it has read, so without this check
    // "12zz56" would give 0x12 instead of 0.
    if (!std::all_of(digits.begin(), digits.end(), is_hex)) {
        return 0;
    }
    std::uint32_t value = 0;
    std::from_chars(digits.data() + digits.size() - 6, digits.data() + digits.size(), value, 16);
    return value;
}

// Rounds, then clamps: 0.5 becomes 127.5 and then 128, while 1.2 becomes 306 and is cut to 255.
std::uint32_t channel(double component) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(component * 255.0), 0L, 255L));
}

std::uint32_t parse_component_color(std::string_view text) {
    std::vector<double> components;
    while (true) {
        const std::size_t slash = text.find('/');
        const std::string_view piece = text.substr(0, slash);
        double value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // A piece must be a number from end to end, so "1//0" and "0.5x" give 0. So does a fifth
        // component, as four are already stored by then.
        if (error != std::errc() || end != piece.data() + piece.size() || components.size() == 4) {
            return 0;
        }
        components.push_back(value);
        // Must come before remove_prefix: npos + 1 wraps to 0, and the same piece would be parsed
        // again.
        if (slash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(slash + 1);
    }
    if (components.size() >= 3) {
        // "1/0.5/0" gives 0xFF8000; a fourth component has to parse but does not enter the result.
        return (channel(components[0]) << 16U) | (channel(components[1]) << 8U) | channel(components[2]);
    }
    const std::uint32_t grey = channel(components[0]);
    return (grey << 16U) | (grey << 8U) | grey;
}

// Copies the text because the buffer is libmpv's and has to go back through mpv_free. A failed
// read gives an empty text, which the colour parser turns into 0.
std::string read_property_text(mpv_handle* handle, const char* name) {
    char* value = mpv_get_property_string(handle, name);
    if (value == nullptr) {
        return {};
    }
    std::string text(value);
    mpv_free(value);
    return text;
}

}  // namespace

bool observe_player_properties(platform_abi::DisplayServerKind window_kind) {
    mpv_handle* handle = player_handle();
    if (handle == nullptr) {
        return false;
    }
    for (const Observation& observation : kObservations) {
        if (observation.needs_window && window_kind == 0) {
            continue;
        }
        // libmpv hands the id back as reply_userdata with each change. Observing also triggers a
        // first event with the current value, so users of the events need no separate initial
        // read.
        mpv_observe_property(handle, static_cast<std::uint64_t>(observation.id), observation.name,
                             observation.format);
    }
    return true;
}

std::uint32_t parse_background_color(std::string_view text) {
    if (text.starts_with('#')) {
        const std::string_view digits = text.substr(1);
        // Any other digit count falls through to the component parser, which gives 0 because '#'
        // starts no number.
        if (digits.size() == 6 || digits.size() == 8) {
            return parse_hex_color(digits);
        }
    }
    // Component lists, including a lone number, which gives a grey.
    return parse_component_color(text);
}

void set_video_background(std::string_view colour) {
    set_property_string_async(dialect().background_property, colour);
}

std::uint32_t captured_video_background() {
    return g_video_background.load(std::memory_order_relaxed);
}

void finish_player_setup() {
    mpv_handle* handle = player_handle();
    if (handle == nullptr) {
        return;
    }
    // Has to run before set_video_background below, or the program's own colour could be captured
    // in place of libmpv's default.
    const std::uint32_t background =
        parse_background_color(read_property_text(handle, dialect().background_property));
    g_video_background.store(background, std::memory_order_relaxed);
    CRV_INFO(kTarget, "video bg captured: #{:06x}", background);

    // Near-black around the video until the page's theme takes over.
    set_video_background("#101010");

    for (const char* name : {"mpv-version", "ffmpeg-version"}) {
        CRV_INFO(kTarget, "{} {}", name, read_property_text(handle, name));
    }

    // Closing libmpv's window then ends in a shutdown event, which ends the program.
    std::array<const char*, 4> keybind{"keybind", "CLOSE_WIN", "quit", nullptr};
    // mpv_command finds the end of the words by the closing nullptr.
    mpv_command(handle, keybind.data());
}

}  // namespace crv::mpv
