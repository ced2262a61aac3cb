/*
 * Passes option text and one flag to libmpv and sorts the answers into success, skipped or failed.
 * Both text setters share one helper, which turns an unknown option into 0; they differ only in
 * what a remaining error does: one logs and returns it, the other logs and goes on.
 */
#include "mpv/options.h"

#include <mpv/client.h>

#include <string>

#include "logging/logging.h"
#include "mpv/error.h"

namespace crv::mpv {

namespace {

constexpr std::string_view kTarget = "mpv";

bool has_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// libmpv's answer, with an unknown option already skipped (0) and its
// warning logged.
int set_known_option_string(mpv_handle* handle, std::string_view name, std::string_view value) {
    // Text with an interior NUL keeps this error and never reaches libmpv: as a C string, "a\0b"
    // would be cut to "a".
    int result = MPV_ERROR_INVALID_PARAMETER;
    if (!has_nul(name) && !has_nul(value)) {
        // The views need not end in NUL, so both are copied into strings for the call.
        result = mpv_set_option_string(handle, std::string(name).c_str(), std::string(value).c_str());
    }
    if (result == MPV_ERROR_OPTION_NOT_FOUND) {
        CRV_WARN(kTarget, "option {} not supported by this libmpv build; skipping", name);
        return 0;
    }
    return result < 0 ? result : 0;
}

}  // namespace

int set_option_string(mpv_handle* handle, std::string_view name, std::string_view value) {
    const int result = set_known_option_string(handle, name, value);
    if (result < 0) {
        // This message prints the value, so a value the user chose goes through
        // set_user_option_string instead.
        CRV_ERROR(kTarget, "set_option_string({}={}) failed: {}", name, value, error_text(result));
    }
    return result;
}

void set_user_option_string(mpv_handle* handle, std::string_view name, std::string_view value) {
    if (const int result = set_known_option_string(handle, name, value); result < 0) {
        // The value may hold anything the settings file held; the name and
        // libmpv's reason say enough.
        CRV_WARN(kTarget, "option {} rejected by libmpv ({}); starting without it", name, error_text(result));
    }
}

int set_option_flag(mpv_handle* handle) {
    constexpr const char* kName = "audio-exclusive";
    // MPV_FORMAT_FLAG makes libmpv read an int through the pointer; a bool here would be too
    // small.
    int flag = 1;
    const int result = mpv_set_option(handle, kName, MPV_FORMAT_FLAG, &flag);
    if (result >= 0) {
        return 0;
    }
    if (result == MPV_ERROR_OPTION_NOT_FOUND) {
        CRV_WARN(kTarget, "option {} not supported by this libmpv build; skipping", kName);
        return 0;
    }
    CRV_ERROR(kTarget, "set_option_flag({}={}) failed: {}", kName, "true", error_text(result));
    return result;
}

}  // namespace crv::mpv
