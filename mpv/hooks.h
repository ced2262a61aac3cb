// The hook slots through which the player reaches the rest of the program.
//
// The run fills them; until then (and after an empty function is installed)
// calling a slot does nothing. Each slot has its own lock, which is held while
// the hook is looked up and called, so a hook must never install a hook.
//
// Threads: the sleep-inhibit, video-colour, page-call and display-rate hooks
// run on the coordinator worker; the video-colour hook also on the CEF UI
// thread (page loads). The scale, fullscreen and shutdown hooks run on the
// player event thread.
#pragma once

#include <functional>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::mpv {

void install_sleep_inhibit_hook(std::function<void(platform_abi::SleepInhibit level)> hook);
void install_video_colour_hook(std::function<void(bool video_is_current)> hook);
void install_page_call_hook(std::function<void(std::string_view script)> hook);
void install_display_rate_hook(std::function<void(double hertz)> hook);
void install_scale_hook(std::function<float()> hook);
void install_fullscreen_hook(std::function<void(bool fullscreen)> hook);
void install_shutdown_hook(std::function<void()> hook);

void call_sleep_inhibit_hook(platform_abi::SleepInhibit level);
void call_video_colour_hook(bool video_is_current);
void call_page_call_hook(std::string_view script);
void call_display_rate_hook(double hertz);
// The display scale for the event pump: 1 without a hook or for a value that
// is not greater than 0.
float call_scale_hook();
void call_fullscreen_hook(bool fullscreen);
void call_shutdown_hook();

}  // namespace crv::mpv
