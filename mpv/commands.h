// Player commands: the libmpv requests behind the page's player messages, and
// the command operations other modules use.
//
// Every request is asynchronous with reply identifier 0 and its result is not
// read; without a player nothing happens. Any thread may call these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace crv::mpv {

// One to five command words. A word with an interior NUL drops the command.
void command_async(std::initializer_list<std::string_view> words);
void set_pause(bool paused);
void stop_playback();

void set_property_flag_async(const char* name, bool value);
void set_property_double_async(const char* name, double value);
void set_property_string_async(const char* name, std::string_view value);

// The page's player messages.
void player_seek(std::int64_t ms);
void player_set_volume(std::int32_t volume);
void player_set_muted(bool muted);
void player_set_speed(std::int32_t rate_times_1000);
void player_set_subtitle(std::int32_t track);
// Only an http(s) stream URL is handed to libmpv; anything else is refused
// with a warning.
void player_add_subtitle(std::string_view url);
void player_set_audio(std::int32_t track);
void player_add_audio(std::string_view url);
void player_set_subtitle_delay(double seconds);
void player_set_audio_delay(double seconds);
// "auto", "cover" or "fill"; anything else changes nothing.
void player_set_aspect_mode(std::string_view mode);

void notify_metadata(std::string_view json);
void notify_artwork(std::string text);
void notify_queue_change(bool can_go_next, bool can_go_previous);
void notify_seek(std::int64_t ms);

// The warning for a page string that cannot be handed to libmpv; true when
// the text is usable.
bool check_no_nul(std::string_view label, std::string_view text);

}  // namespace crv::mpv
