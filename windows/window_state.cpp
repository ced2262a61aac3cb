// The table's window-state operations on the process's own video window.
#include "windows/window_state.h"

#include "platform_abi/program_links.h"
#include "windows/process_platform.h"

namespace crv::windows {

namespace pa = platform_abi;

void set_fullscreen(bool on) { process_platform().set_fullscreen(on); }

void toggle_fullscreen() { process_platform().toggle_fullscreen(); }

void window_minimize() {}

void window_toggle_maximize() {}

void window_start_move() {}

void window_start_resize(std::uint32_t) {}

std::optional<pa::WindowPosition> window_position() { return process_platform().window_position(); }

pa::WindowStateProvider window_state_source() {
    return [] { return process_platform().window_state(); };
}

void set_cursor(pa::CursorType cursor) { process_platform().input_window().set_cursor(cursor); }

void set_sleep_inhibit(pa::SleepInhibit level) {
    const pa::ProgramLinks links = pa::program_links();
    if (!links.post_ui_task) {
        return;
    }
    // Every call runs on the one UI thread, so each replaces the state the
    // previous one set for that thread.
    links.post_ui_task([level] {
        EXECUTION_STATE state = ES_CONTINUOUS;
        if (level == pa::SleepInhibit::SystemAndDisplay) {
            state |= ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
        } else if (level == pa::SleepInhibit::System) {
            state |= ES_SYSTEM_REQUIRED;
        }
        SetThreadExecutionState(state);
    });
}

void set_caption_color(std::uint32_t rgb) { process_platform().set_caption_color(rgb); }

}  // namespace crv::windows
