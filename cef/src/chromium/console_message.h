// A page's console line as the program's display handler takes it, read
// from a Runtime.consoleAPICalled event. The event comes from the page, so
// any part of it may be missing or of another kind: what can be read is
// kept, the rest falls back, and reading never throws.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "include/internal/cef_types.h"

namespace cef_runtime::chromium {

struct ConsoleMessage {
    // The arguments, space-separated: strings as they are, other values as
    // JSON, objects by their description (or type).
    std::string text;
    cef_log_severity_t level = LOGSEVERITY_INFO;
    std::string url;  // of the innermost call frame, in the engine's form; empty when unknown
    int line = 0;     // 1-based; 0 when unknown
};

ConsoleMessage console_message(const nlohmann::json& params);

}  // namespace cef_runtime::chromium
