// Script values that live in a real page: the objects the program reads and
// calls from the renderer thread are DevTools remote objects of the page's
// main-frame document, and every read or call is a `Runtime.callFunctionOn`
// that waits for the page's answer.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/runtime/v8_store.h"

namespace cef_runtime::chromium {

// One main-frame document of a target: its execution context.
struct PageDocument {
    std::shared_ptr<DevToolsConnection> connection;  // immutable
    std::string session;                             // immutable
    int context_id = 0;                              // immutable
};

// The document's `globalThis`; null when the document is gone.
std::shared_ptr<V8PageObject> page_global(const std::shared_ptr<const PageDocument>& document);

// A value the page handed over: a DevTools remote object.
V8Data from_remote(const std::shared_ptr<const PageDocument>& document, const nlohmann::json& remote);

// UTF-16 text as UTF-8 and back (unpaired surrogates become U+FFFD).
std::string to_utf8(const std::u16string& text);
std::u16string to_utf16(const std::string& text);

}  // namespace cef_runtime::chromium
