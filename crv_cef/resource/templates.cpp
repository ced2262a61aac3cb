#include "crv_cef/resource/templates.h"

#include <fmt/format.h>

#include "base/app_version.h"

namespace crv::cef {

namespace {

void replace_all(std::string& text, std::string_view token, std::string_view value) {
    std::size_t at = 0;
    while ((at = text.find(token, at)) != std::string::npos) {
        text.replace(at, token.size(), value);
        at += value.size();
    }
}

}  // namespace

std::string escape_single_quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // U+2028 and U+2029 end a line inside a script string too.
                if (text.substr(i, 3) == "\xe2\x80\xa8") {
                    out += "\\u2028";
                    i += 2;
                } else if (text.substr(i, 3) == "\xe2\x80\xa9") {
                    out += "\\u2029";
                    i += 2;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string fill_placeholders(std::string text, const PlaceholderValues& values) {
    std::string options = "[";
    for (std::size_t i = 0; i < values.decoration_options.size(); ++i) {
        options += fmt::format("{}'{}'", i == 0 ? "" : ", ", values.decoration_options[i]);
    }
    options += "]";
    replace_all(text, "__SERVER_URL__", escape_single_quoted(values.server_url));
    replace_all(text, "__SETTINGS_JSON__", escape_single_quoted(values.settings_json));
    replace_all(text, "__APP_VERSION__", kAppProductVersion);
    replace_all(text, "__WINDOW_DECORATION_OPTIONS__", options);
    if (values.device_profile_json) {
        replace_all(text, "__DEVICE_PROFILE_JSON__", *values.device_profile_json);
    }
    replace_all(text, "__WINDOW_DECORATIONS__",
                values.decoration_mode ? fmt::format("'{}'", *values.decoration_mode) : "null");
    return text;
}

}  // namespace crv::cef
