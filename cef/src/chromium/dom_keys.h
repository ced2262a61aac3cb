// The DOM's names for a key: Chromium fills a page's KeyboardEvent.key and
// .code only from what the input event names, and pages (shortcuts, Escape
// to cancel) read those rather than the old key codes.
#pragma once

#include <string>

namespace cef_runtime::chromium {

struct DomKey {
    std::string key;   // e.g. "Escape", "ArrowLeft", "f", "F"; empty when unknown
    std::string code;  // e.g. "Escape", "ArrowLeft", "KeyF"; empty when unknown
};

// The names of the key with Windows virtual key code `windows_key_code`, as
// on a US layout; a letter's key is upper case with `shift`.
DomKey dom_key(int windows_key_code, bool shift);

}  // namespace cef_runtime::chromium
