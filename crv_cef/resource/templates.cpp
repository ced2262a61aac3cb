#include "crv_cef/resource/templates.h"

#include <fmt/format.h>

#include "base/app_version.h"

namespace crv::cef {

namespace {

struct Replacement {
    std::string_view token;
    std::string value;
};

// The first placeholder that begins at `at`, if any.
const Replacement* placeholder_at(std::string_view text, std::size_t at,
                                  const std::vector<Replacement>& replacements) {
    for (const Replacement& replacement : replacements) {
        if (text.substr(at, replacement.token.size()) == replacement.token) {
            return &replacement;
        }
    }
    return nullptr;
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

std::string fill_placeholders(std::string_view text, const PlaceholderValues& values) {
    std::string options = "[";
    for (std::size_t i = 0; i < values.decoration_options.size(); ++i) {
        options += fmt::format("{}'{}'", i == 0 ? "" : ", ", values.decoration_options[i]);
    }
    options += "]";
    std::vector<Replacement> replacements{
        {"__SERVER_URL__", escape_single_quoted(values.server_url)},
        {"__SETTINGS_JSON__", escape_single_quoted(values.settings_json)},
        {"__APP_VERSION__", std::string(kAppProductVersion)},
        {"__WINDOW_DECORATION_OPTIONS__", options},
    };
    if (values.device_profile_json) {
        replacements.push_back({"__DEVICE_PROFILE_JSON__", *values.device_profile_json});
    }
    replacements.push_back({"__WINDOW_DECORATIONS__", values.decoration_mode
                                                          ? fmt::format("'{}'", *values.decoration_mode)
                                                          : "null"});

    // One pass over the template: an inserted value is never searched again,
    // so a device name or server URL that holds a token stays as it is (and
    // a token inside a string value cannot break the script around it).
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find("__"); at != std::string_view::npos; at = text.find("__", at)) {
        const Replacement* replacement = placeholder_at(text, at, replacements);
        if (replacement == nullptr) {
            ++at;
            continue;
        }
        out.append(text.substr(copied, at - copied));
        out += replacement->value;
        at += replacement->token.size();
        copied = at;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace crv::cef
