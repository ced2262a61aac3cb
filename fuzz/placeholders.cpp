// Filling the placeholders of the native shim with a server URL, settings
// text and decoration values from the settings file and the page. Each
// value lands inside its script string escaped, so that no value can end
// the string or the line early, and unescaping gives the value back; a value
// that holds a placeholder token is never filled in turn.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "crv_cef/resource/templates.h"
#include "fuzz/fuzz_input.h"

using namespace crv::cef;

namespace {

// The text a single-quoted script string with this content stands for;
// nothing when the content would end the string or the line.
std::optional<std::string> unescape(std::string_view content) {
    std::string out;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\'' || c == '\n' || c == '\r' || content.substr(i, 3) == "\xe2\x80\xa8" ||
            content.substr(i, 3) == "\xe2\x80\xa9") {
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == content.size()) {
            return std::nullopt;
        }
        switch (content[i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'u':
                if (content.substr(i, 5) == "u2028") {
                    out += "\xe2\x80\xa8";
                } else if (content.substr(i, 5) == "u2029") {
                    out += "\xe2\x80\xa9";
                } else {
                    return std::nullopt;
                }
                i += 4;
                break;
            default: out += content[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    PlaceholderValues values;
    values.server_url = input.text('\0');
    values.settings_json = input.rest();

    for (const std::string* value : {&values.server_url, &values.settings_json}) {
        if (unescape(escape_single_quoted(*value)) != *value) {
            std::abort();
        }
    }
    // Each value once in a string of its own, with a placeholder after it
    // that must be the only one filled besides them.
    const std::string filled =
        fill_placeholders("a('__SERVER_URL__');b('__SETTINGS_JSON__');c(__WINDOW_DECORATIONS__);", values);
    const std::string expected = "a('" + escape_single_quoted(values.server_url) + "');b('" +
                                 escape_single_quoted(values.settings_json) + "');c(null);";
    if (filled != expected) {
        std::abort();
    }
    return 0;
}
