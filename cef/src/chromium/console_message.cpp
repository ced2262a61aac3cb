/*
 * Turns the parameters of one console event into a ConsoleMessage: the call's type picks the
 * severity, the arguments are joined into a single text, and the first call frame gives the URL
 * and line. Each field is looked up with a check of its kind, so a malformed event yields defaults
 * rather than an exception.
 */
#include "cef/src/chromium/console_message.h"

#include <limits>

#include "cef/src/chromium/devtools_message.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

cef_log_severity_t severity_of(const std::string& type) {
    if (type == "debug") {
        return LOGSEVERITY_VERBOSE;
    }
    if (type == "warning") {
        return LOGSEVERITY_WARNING;
    }
    if (type == "error" || type == "assert") {
        return LOGSEVERITY_ERROR;
    }
    return LOGSEVERITY_INFO;
}

std::string as_text(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Strings can hold invalid UTF-8, on which a plain dump() throws; the replace handler writes
    // U+FFFD instead. The indent of -1 keeps the JSON on one line.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One argument, a remote object: its value when it has one, else its
// description. Anything that is no object is shown as the value it is.
std::string argument_text(const json& argument) {
    if (!argument.is_object()) {
        return as_text(argument);
    }
    if (const auto value = argument.find("value"); value != argument.end()) {
        return as_text(*value);
    }
    return member(argument, "description", member(argument, "type", std::string()));
}

}  // namespace

ConsoleMessage console_message(const json& params) {
    ConsoleMessage message;
    message.level = severity_of(member(params, "type", std::string("log")));
    if (const auto args = params.find("args"); args != params.end() && args->is_array()) {
        for (const json& argument : *args) {
            // Tests the text so far, not the argument's position: "" then "a" gives "a", while "a"
            // then "" gives "a ".
            if (!message.text.empty()) {
                message.text += ' ';
            }
            message.text += argument_text(argument);
        }
    }
    const json stack = member(params, "stackTrace", json::object());
    if (const auto frames = stack.find("callFrames");
        frames != stack.end() && frames->is_array() && !frames->empty()) {
        const json& frame = frames->front();
        message.url = member(frame, "url", std::string());
        const int line = member(frame, "lineNumber", -1);
        // The protocol counts lines from 0, so 0 becomes 1 and a missing line (-1) becomes 0. The
        // largest int also gives 0, because adding 1 would overflow.
        message.line = line >= 0 && line < std::numeric_limits<int>::max() ? line + 1 : 0;
    }
    return message;
}

}  // namespace cef_runtime::chromium
