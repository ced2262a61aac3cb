// The placeholders of native-shim.js and the values they are replaced by
// when the script is injected into a page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crv::cef {

// Escapes text as the content of a single-quoted script string: backslash,
// single quote and the line terminators (CR, LF, U+2028, U+2029).
std::string escape_single_quoted(std::string_view text);

struct PlaceholderValues {
    std::string server_url;                       // saved server URL, empty when none
    std::string settings_json;                    // the settings view object, compact JSON
    std::vector<std::string> decoration_options;  // "csd", "server", "serverThemed"
    std::optional<std::string> device_profile_json;
    std::optional<std::string> decoration_mode;  // current mode name, if any
};

// Replaces every occurrence of the placeholders __SERVER_URL__,
// __SETTINGS_JSON__, __APP_VERSION__, __WINDOW_DECORATION_OPTIONS__,
// __DEVICE_PROFILE_JSON__ (only with a profile) and __WINDOW_DECORATIONS__ in
// one pass over `text`: the values are inserted as they are, never searched
// for placeholders themselves.
std::string fill_placeholders(std::string_view text, const PlaceholderValues& values);

}  // namespace crv::cef
