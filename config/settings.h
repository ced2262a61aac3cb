// The user's settings: one process-wide record backed by "settings.json" in
// the configuration directory.
//
// Start-up sets the file path and loads the file once; afterwards other
// modules read copies of single values, change values (page updates, the
// saved server URL, the window geometry at teardown) and ask for a save.
// Saves run on a background thread, newest state first; the teardown stops
// that thread and writes the final state itself. Reading or writing the file
// never stops the program: a missing or broken file gives defaults, a failed
// write is dropped and the next save tries again. A broken file is moved
// aside rather than written over.
//
// Every function is thread-safe. The record's lock is held only to copy or
// swap values, never while the disk is touched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/unusable_file.h"

namespace crv::config {

// Who draws the window frame.
enum class WindowDecorations : std::uint8_t {
    Csd = 0,           // client-drawn, by the page
    Server = 1,        // the window system
    ServerThemed = 2,  // the window system, coloured like the page
    NotSet = 255,
};

// The saved window placement, written and read as one block.
struct WindowGeometry {
    // Physical pixels in the platform's desktop space: negative on a monitor
    // left of or above the primary one. (-1, -1) means "no saved position".
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t width = 0;  // physical pixels; 0 means "none saved"
    std::int32_t height = 0;
    std::int32_t logical_width = 0;
    std::int32_t logical_height = 0;
    float scale = 0.0F;  // display scale when the geometry was saved
    bool maximized = false;

    bool has_position() const { return !(x == -1 && y == -1); }
    bool operator==(const WindowGeometry&) const = default;
};

// Device names are limited so that the server and the page can show them.
inline constexpr std::size_t kDeviceNameMaxBytes = 64;

// The hardware decoding modes the player is given and the settings page
// offers, in the page's order.
inline constexpr std::array<std::string_view, 5> kHwdecModes = {"auto", "no", "d3d11va", "nvdec", "vulkan"};

struct Settings {
    std::string server_url;
    std::string hwdec;              // empty means "no"
    std::string audio_passthrough;  // comma-separated codecs
    std::string audio_channels;     // empty means automatic
    std::string log_level;          // empty means "info"
    std::string device_name;        // at most kDeviceNameMaxBytes; empty means the default name
    WindowGeometry window;
    bool audio_exclusive = false;
    bool disable_gpu_compositing = false;  // kept and shown to the page only
    bool transparent_titlebar = true;
    bool force_transcoding = false;
    bool hide_scrollbar = true;
    WindowDecorations window_decorations = WindowDecorations::NotSet;

    bool operator==(const Settings&) const = default;
};

// Records the settings file path; ignored once a path is recorded.
void set_settings_path(std::string path);

// Reads the recorded file into the record. Never fails: a missing,
// unreadable or invalid file leaves the values as they are, and each member
// of the wrong type is skipped on its own. A file that is there but cannot
// be used is moved aside, and returned for start-up to report; when it
// cannot be moved, nothing is saved for the rest of the run.
std::optional<UnusableFile> load_settings();

// A copy of the whole record.
Settings settings_snapshot();

// Copies one value, e.g. `read_setting(&Settings::hwdec)`.
template <typename T>
T read_setting(T Settings::*member) {
    return settings_snapshot().*member;
}

WindowGeometry window_geometry();
void set_window_geometry(const WindowGeometry& geometry);

// Replaces the saved server URL (the caller asks for the save).
void set_server_url(std::string url);

// One value changed by the page's settings UI, by key; `value` is empty when
// the page sent null. Each key takes only the values the settings page
// offers (or its form of text); anything else, an unknown key or a null
// value is logged and changes nothing. Every change requests a save.
void set_page_value(std::string_view section, std::string_view key, std::optional<std::string> value);

// Hands a copy of the record to the save thread, replacing a copy that is
// still waiting, and returns at once. Discarded after `stop_saving`.
void save_settings();

// Writes the record on the calling thread, now (the teardown's final write).
void write_settings_now();

// Ends the save thread after it has written what is pending; reports on
// standard error if it died.
void stop_saving();

// The settings the page scripts see, as compact JSON.
std::string settings_page_view();

// The name this machine reports to the server when "deviceName" is empty:
// the computer's name, cut to kDeviceNameMaxBytes.
std::string default_device_name();

}  // namespace crv::config
