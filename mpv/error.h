// Text forms of libmpv error codes.
#pragma once

#include <string>

namespace crv::mpv {

// libmpv's own message for an error code; "unknown mpv error" when libmpv has
// none and "invalid utf-8" when its text is not valid UTF-8.
std::string error_message(int code);

// The error value as it appears in log lines: "mpv::Error(-5: option not found)".
std::string error_text(int code);

}  // namespace crv::mpv
