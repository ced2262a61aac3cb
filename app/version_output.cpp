/*
 * Prints the program and CEF versions first, then what a temporary libmpv instance reports about
 * itself and FFmpeg.
 */
#include "app/version_output.h"

#include <fmt/format.h>
#include <mpv/client.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/app_version.h"
#include "crv_cef/version.h"

namespace crv::app {

namespace {

// Reads the player's own version lines from a short-lived handle; nothing
// when the player cannot start.
std::vector<std::pair<std::string, std::string>> player_versions() {
    std::vector<std::pair<std::string, std::string>> versions;
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) {
        return versions;
    }
    // A failed initialization still goes on to the destroy call below, because the handle exists
    // either way.
    if (mpv_initialize(handle) >= 0) {
        for (const char* name : {"mpv-version", "ffmpeg-version"}) {
            // An unreadable property gives null and its line is left out. The text is libmpv's
            // allocation, so it is copied before mpv_free releases it.
            if (char* value = mpv_get_property_string(handle, name)) {
                versions.emplace_back(name, value);
                mpv_free(value);
            }
        }
    }
    mpv_terminate_destroy(handle);
    return versions;
}

}  // namespace

int print_version() {
    fmt::print("velinor-desktop {}\n\nCEF {}\n\n", kAppVersion, cef::cef_version_text());
    // Flushed before the player is created, so that these lines are out even if that step stalls.
    std::fflush(stdout);
    for (const auto& [name, value] : player_versions()) {
        fmt::print("{} {}\n", name, value);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace crv::app
