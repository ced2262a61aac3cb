// The web client's actions: the player, its notifications for the media
// session, the theme colour and the window.
#include <atomic>
#include <cstdint>

#include "config/paths.h"
#include "crv_cef/bridge/arguments.h"
#include "crv_cef/bridge/page_actions.h"
#include "crv_cef/bridge/theme_colour.h"
#include "crv_cef/bridge/window_colour.h"
#include "crv_cef/hooks.h"
#include "logging/logging.h"
#include "mpv/mpv.h"
#include "platform_abi/platform.h"

namespace crv::cef::actions {

namespace {

// Whether the window was fullscreen when the video controls last appeared
// (the web client reports them with playerOsdActive).
enum class OsdWindow : std::uint8_t {
    Unknown,
    Windowed,
    Fullscreen
};
// Written and read by player_osd_active alone. While it is Unknown, a report that the controls
// went away leaves the window as it is.
std::atomic<OsdWindow> g_window_at_osd{OsdWindow::Unknown};

}  // namespace

// The argument positions are the contract with the page's script: 0 is the URL, 1 the start in
// milliseconds, 2 to 4 the video, audio and subtitle numbers, 5 the metadata, 6 and 7 the external
// URLs, 8 the infinite flag. Moving one here without the script would hand the player the wrong
// values.
void player_load(const PageCall& c) {
    mpv::LoadRequest request;
    request.url = read_text(c.args, 0);
    request.start_ms = read_number(c.args, 1);
    request.video = read_number(c.args, 2);
    request.audio = read_number(c.args, 3);
    request.subtitle = read_number(c.args, 4);
    request.metadata_json = read_text(c.args, 5);
    request.external_audio_url = read_text(c.args, 6);
    request.external_subtitle_url = read_text(c.args, 7);
    request.infinite = read_flag(c.args, 8);
    mpv::player_load(request);
}

void player_stop(const PageCall&) { mpv::stop_playback(); }

void player_pause(const PageCall&) { mpv::set_pause(true); }

// Only lifts the pause; media is loaded through player_load.
void player_play(const PageCall&) { mpv::set_pause(false); }

void player_seek(const PageCall& c) { mpv::player_seek(read_number(c.args, 0)); }

void player_set_volume(const PageCall& c) { mpv::player_set_volume(read_number(c.args, 0)); }

void player_set_muted(const PageCall& c) { mpv::player_set_muted(read_flag(c.args, 0)); }

void player_set_speed(const PageCall& c) { mpv::player_set_speed(read_number(c.args, 0)); }

void player_set_subtitle(const PageCall& c) { mpv::player_set_subtitle(read_number(c.args, 0)); }

void player_add_subtitle(const PageCall& c) {
    const std::string url = read_text(c.args, 0);
    // The URL goes on to the player only if it passes this check; the label names the page
    // function and the argument concerned.
    if (mpv::check_no_nul("playerAddSubtitle url", url)) {
        mpv::player_add_subtitle(url);
    }
}

void player_set_audio(const PageCall& c) { mpv::player_set_audio(read_number(c.args, 0)); }

void player_add_audio(const PageCall& c) {
    const std::string url = read_text(c.args, 0);
    if (mpv::check_no_nul("playerAddAudio url", url)) {
        mpv::player_add_audio(url);
    }
}

void player_set_audio_delay(const PageCall& c) {
    // Both delays are read with read_real, while the other numeric arguments here use read_number.
    mpv::player_set_audio_delay(read_real(c.args, 0));
}

void player_set_subtitle_delay(const PageCall& c) {
    mpv::player_set_subtitle_delay(read_real(c.args, 0));
}

void player_set_aspect_mode(const PageCall& c) {
    mpv::player_set_aspect_mode(read_text(c.args, 0));
}

void player_osd_active(const PageCall& c) {
    // Controls appearing records the window's state; controls going away acts on it. Windowed at
    // the last appearance means fullscreen is left now, Fullscreen means it is kept. The record is
    // not reset afterwards, so it holds until the controls next appear.
    if (read_flag(c.args, 0)) {
        g_window_at_osd = mpv::player_state().fullscreen.load() ? OsdWindow::Fullscreen
                                                                : OsdWindow::Windowed;
    } else if (g_window_at_osd.load() == OsdWindow::Windowed) {
        // Fullscreen entered while the video played ends with it.
        platform_abi::get().set_fullscreen(false);
    }
}

void open_config_dir(const PageCall&) {
    CRV_INFO("CEF", "Opening mpv home directory");
    // The folder comes from the configuration and the page's arguments are ignored, so a page
    // cannot pick another path.
    platform_abi::get().open_folder(config::mpv_home_dir());
}

void notify_metadata(const PageCall& c) { mpv::notify_metadata(read_text(c.args, 0)); }

void notify_seek(const PageCall& c) { mpv::notify_seek(read_number(c.args, 0)); }

// The media session follows the player itself; the page's view adds nothing.
void notify_playback_state(const PageCall&) {}

void notify_artwork(const PageCall& c) { mpv::notify_artwork(read_text(c.args, 0)); }

void notify_queue_change(const PageCall& c) {
    mpv::notify_queue_change(read_flag(c.args, 0), read_flag(c.args, 1));
}

// Takes the same way out as window_close: a quit request, not a direct exit.
void app_exit(const PageCall&) { request_quit_from_page(); }

void theme_color(const PageCall& c) {
    const std::string text = read_text(c.args, 0);
    CRV_DEBUG("CEF", "themeColor IPC: {}", text);
    // Text that passes the check but is no colour still sets one: "red" parses to 0, so the page
    // colour becomes black, while "#102030" becomes 0x102030.
    if (mpv::check_no_nul("themeColor", text)) {
        set_page_theme_colour(parse_theme_colour(text));
    }
}

void toggle_fullscreen(const PageCall&) { platform_abi::get().toggle_fullscreen(); }

}  // namespace crv::cef::actions
