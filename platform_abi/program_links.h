// What a platform asks of the rest of the program: the player (its window,
// its reports, its requests and commands), the playback coordinator's "a
// video plays", the program's quit request and the CEF UI thread. The
// platforms sit below the player and the browser host, so they reach them
// only through these links, which the program installs once at start, before
// the platform table is used; tests install their own. Until then (or for a
// link left empty) a platform behaves as if there were no player.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform_abi/platform.h"

namespace crv::platform_abi {

struct ProgramLinks {
    // The player's "window-id"; nothing without a player, or when it fails.
    std::function<std::optional<std::int64_t>()> player_window_id;
    // Whether a player exists: window-state requests go nowhere without one.
    std::function<bool()> player_exists;
    // The player's last "display-hidpi-scale" report (0 or less before any).
    std::function<double()> player_display_scale;
    // The player's window report: size known, logical and physical sizes,
    // scale, maximised and fullscreen (the position is the platform's).
    std::function<WindowStateSnapshot()> player_window_report;
    // Fire-and-forget player requests: a flag property, and "cycle fullscreen".
    std::function<void(std::string_view property, bool value)> set_player_flag;
    std::function<void()> cycle_fullscreen;
    // Runs a player command (a null-terminated word list) and waits for it;
    // the player's error text when it fails, nothing on success or without a
    // player.
    std::function<std::optional<std::string>(const char** words)> run_player_command;
    // A video is playing (active, video, not stopped): "F" and F11 switch
    // fullscreen instead of reaching the page.
    std::function<bool()> video_playing;
    // The program's quit request (first request wins).
    std::function<void()> request_quit;
    // Runs the task on the CEF UI thread.
    std::function<void(std::function<void()> task)> post_ui_task;
};

// Replaces the installed links.
void install_program_links(ProgramLinks links);

// A copy of the installed links (empty ones before any install).
ProgramLinks program_links();

}  // namespace crv::platform_abi
