// UTF-8 text of the program to and from the UTF-16 text of the Windows API;
// for the Windows files of other modules only.
#pragma once

#include <string>
#include <string_view>

namespace crv {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring to_wide(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::wstring_view wide);

// The system's message for an error code from GetLastError, as UTF-8 without
// the trailing line break; "error N" when the system has no text for it.
std::string system_error_text(unsigned long code);

}  // namespace crv
