// The actions that answer the native functions' messages, one per function
// of the catalogue (crv_cef/catalogue.cpp), grouped by the layers that call
// them.
//
// Threading: the CEF UI thread, one message of a layer at a time.
#pragma once

#include "crv_cef/bridge/page_call.h"

namespace crv::cef::actions {

// The web client: the player, its notifications for the media session,
// settings, the theme colour and the window (web_messages.cpp).
void player_load(const PageCall& call);
void player_stop(const PageCall& call);
void player_pause(const PageCall& call);
void player_play(const PageCall& call);
void player_seek(const PageCall& call);
void player_set_volume(const PageCall& call);
void player_set_muted(const PageCall& call);
void player_set_speed(const PageCall& call);
void player_set_subtitle(const PageCall& call);
void player_add_subtitle(const PageCall& call);
void player_set_audio(const PageCall& call);
void player_add_audio(const PageCall& call);
void player_set_audio_delay(const PageCall& call);
void player_set_subtitle_delay(const PageCall& call);
void player_set_aspect_mode(const PageCall& call);
void player_osd_active(const PageCall& call);
void open_config_dir(const PageCall& call);
void notify_metadata(const PageCall& call);
void notify_seek(const PageCall& call);
void notify_playback_state(const PageCall& call);
void notify_artwork(const PageCall& call);
void notify_queue_change(const PageCall& call);
void app_exit(const PageCall& call);
void theme_color(const PageCall& call);
void toggle_fullscreen(const PageCall& call);

// The settings, which the web client and the overlay both change
// (page_handlers.cpp).
void save_server_url(const PageCall& call);
void set_setting_value(const PageCall& call);

// The connection overlay (overlay_messages.cpp).
void get_saved_server_url(const PageCall& call);
void navigate_main(const PageCall& call);
void dismiss_overlay(const PageCall& call);
void check_server_connectivity(const PageCall& call);
void cancel_server_connectivity(const PageCall& call);

// The about panel (about_messages.cpp).
void about_open_path(const PageCall& call);
void about_dismiss(const PageCall& call);

// The window and the page-drawn menu, which every layer answers
// (window_messages.cpp).
void window_minimize(const PageCall& call);
void window_toggle_maximize(const PageCall& call);
void window_close(const PageCall& call);
void window_start_move(const PageCall& call);
void window_start_resize(const PageCall& call);
void csd_ready(const PageCall& call);
void menu_item_selected(const PageCall& call);
void menu_dismissed(const PageCall& call);

}  // namespace crv::cef::actions
