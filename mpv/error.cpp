/*
 * Turns libmpv's numeric error codes into valid UTF-8 text, with fixed wording when libmpv gives
 * no message or one that is badly encoded.
 */
#include "mpv/error.h"

#include <fmt/format.h>
#include <mpv/client.h>

#include "base/utf8.h"

namespace crv::mpv {

std::string error_message(int code) {
    const char* text = mpv_error_string(code);
    if (text == nullptr) {
        return "unknown mpv error";
    }
    if (!valid_utf8(text)) {
        return "invalid utf-8";
    }
    return text;
}

std::string error_text(int code) {
    return fmt::format("mpv::Error({}: {})", code, error_message(code));
}

}  // namespace crv::mpv
