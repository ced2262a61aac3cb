// The command line of the browser process and the layering of each option
// over its environment variable, the settings file and a built-in default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crv::app {

// What the user gave; "absent" is distinct from an empty value. The four path
// and logging options already include their VELINOR_DESKTOP_ variables.
struct ParsedOptions {
    bool version = false;
    std::optional<std::string> log_level;
    std::optional<std::string> log_file;
    std::optional<std::string> config_dir;
    std::optional<std::string> cache_dir;
    std::optional<std::string> hwdec;
    std::optional<std::string> audio_passthrough;
    bool audio_exclusive = false;
    std::optional<std::string> audio_channels;
    std::optional<std::int32_t> remote_debug_port;
    bool disable_gpu_compositing = false;
};

// Either options to run with, or the exit code of a help request (0) or a
// usage error (2) whose text the parser has already printed.
struct ParseResult {
    std::optional<ParsedOptions> options;
    int exit_code = 0;
};

ParseResult parse_command_line(const std::vector<std::string>& arguments);

// The settings values that take part in layering.
struct SettingsLayer {
    std::string log_level;
    std::string hwdec;
    std::string audio_passthrough;
    std::string audio_channels;
    bool audio_exclusive = false;
};

struct ResolvedOptions {
    std::string log_level;
    // Absent: use the default log file; empty: no log file.
    std::optional<std::string> log_file;
    std::string hwdec;
    std::string audio_passthrough;
    std::string audio_channels;
    bool audio_exclusive = false;
    std::int32_t remote_debug_port = 0;
    bool disable_gpu_compositing = false;
};

ResolvedOptions resolve_options(const ParsedOptions& parsed, const SettingsLayer& settings);

// Any mode but the five the player knows becomes "no" (case-sensitive).
std::string validate_hwdec(const std::string& mode);

// With "dts-hd" present, plain "dts" items are dropped; items are not trimmed.
std::string normalize_passthrough(const std::string& list);

}  // namespace crv::app
