/*
 * Fills one table of callbacks through which the platform code reaches the player, the playback
 * snapshot, the quit flag and the CEF UI thread, and moves it into the platform layer. The links
 * that need the player handle look it up on every call, so the table can be installed before a
 * player exists.
 */
#include "app/program_links.h"

#include <mpv/client.h>

#include <string>

#include "app/quit_request.h"
#include "crv_cef/tasks.h"
#include "platform_abi/program_links.h"

namespace crv::app {

namespace {

std::optional<std::int64_t> player_window_id() {
    mpv_handle* handle = mpv::player_handle();
    std::int64_t id = 0;
    // An id of 0 counts as no window, just like a failed read.
    if (handle == nullptr || mpv_get_property(handle, "window-id", MPV_FORMAT_INT64, &id) < 0 || id == 0) {
        return std::nullopt;
    }
    return id;
}

// Returns libmpv's error text; an empty result means either success or no player. The word list
// must end with a null pointer, as mpv_command requires.
std::optional<std::string> run_player_command(const char** words) {
    mpv_handle* handle = mpv::player_handle();
    if (handle == nullptr) {
        return std::nullopt;
    }
    const int result = mpv_command(handle, words);
    if (result < 0) {
        return std::string(mpv_error_string(result));
    }
    return std::nullopt;
}

}  // namespace

bool video_playing(const mpv::StateBlock& playback) {
    return playback.active && playback.media_kind == mpv::MediaKind::Video &&
           playback.playback_state != mpv::PlaybackState::Stopped;
}

void install_program_links() {
    platform_abi::ProgramLinks links;
    links.player_window_id = player_window_id;
    links.player_exists = [] { return mpv::player_handle() != nullptr; };
    links.player_display_scale = [] { return mpv::player_state().display_scale.load(); };
    links.player_window_report = mpv::player_window_snapshot;
    links.set_player_flag = [](std::string_view property, bool value) {
        // A string_view need not end in a null character, so it is copied into a string first.
        mpv::set_property_flag_async(std::string(property).c_str(), value);
    };
    links.cycle_fullscreen = [] { mpv::command_async({"cycle", "fullscreen"}); };
    links.run_player_command = run_player_command;
    links.video_playing = [] { return video_playing(mpv::playback_snapshot()); };
    links.request_quit = request_quit;
    links.post_ui_task = [](std::function<void()> task) { cef::post_ui_task(std::move(task)); };
    platform_abi::install_program_links(std::move(links));
}

}  // namespace crv::app
