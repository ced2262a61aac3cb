/*
 * Turns window commands into requests to the player, using the program's links and the state the
 * player reports. Fullscreen goes through plan_fullscreen, with one remembered flag carried from
 * each change to the next; maximise and minimise set a player flag directly.
 */
#include "linux/window_ops.h"

#include <mutex>

#include "platform_abi/fullscreen_plan.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {

namespace pa = platform_abi;

namespace {

std::mutex g_fullscreen_mutex;  // guards g_maximized_before_fullscreen
// Set when fullscreen begins on a maximised window, taken when it ends.
bool g_maximized_before_fullscreen = false;

// The player's own window has no layer to freeze: only the player's reports
// and what was remembered decide.
void change_fullscreen(bool on, bool toggle) {
    const pa::ProgramLinks links = pa::program_links();
    if (!links.player_exists || !links.player_exists() || !links.player_window_report) {
        return;
    }
    const pa::WindowStateSnapshot report = links.player_window_report();
    pa::FullscreenFacts facts;
    facts.toggle = toggle;
    facts.player_fullscreen = report.fullscreen;
    // A toggle ignores `on` and takes the opposite of the report: a reported fullscreen of true
    // gives facts.on false.
    facts.on = toggle ? !report.fullscreen : on;
    facts.zoomed = report.maximized;
    pa::FullscreenPlan plan;
    {
        // Reading the flag, planning and storing the new flag are one step under the lock, so a
        // second change plans from what the first one stored. The requests go out after the lock
        // is released.
        std::lock_guard lock(g_fullscreen_mutex);
        facts.maximized_before = g_maximized_before_fullscreen;
        plan = pa::plan_fullscreen(facts);
        g_maximized_before_fullscreen = plan.maximized_before;
    }
    pa::send_player_requests(plan.requests, links);
}

}  // namespace

void set_fullscreen(bool on) { change_fullscreen(on, false); }

void toggle_fullscreen() { change_fullscreen(false, true); }

void toggle_maximize() {
    const pa::ProgramLinks links = pa::program_links();
    if (links.player_exists && links.player_exists() && links.player_window_report && links.set_player_flag) {
        links.set_player_flag("window-maximized", !links.player_window_report().maximized);
    }
}

void minimize() {
    const pa::ProgramLinks links = pa::program_links();
    if (links.player_exists && links.player_exists() && links.set_player_flag) {
        links.set_player_flag("window-minimized", true);
    }
}

}  // namespace crv::linux_platform
