/*
 * Maps the system's button numbers to actions and carries them out, either as player calls or as
 * scripts handed to the page; seeks take the script route too.
 */
#include "windows_sink/buttons.h"

#include <fmt/format.h>

#include "mpv/mpv.h"

namespace crv::windows_sink {

ButtonAction button_action(std::int32_t button) {
    switch (button) {
        case 0: return ButtonAction::Play;
        case 1: return ButtonAction::Pause;
        case 2: return ButtonAction::Stop;
        case 6: return ButtonAction::Next;
        case 7: return ButtonAction::Previous;
        // Other numbers, 3 to 5 among them, are ignored.
        default: return ButtonAction::Nothing;
    }
}

void press_button(std::int32_t button) {
    switch (button_action(button)) {
        case ButtonAction::Play: mpv::set_pause(false); break;
        case ButtonAction::Pause: mpv::set_pause(true); break;
        case ButtonAction::Stop: mpv::stop_playback(); break;
        case ButtonAction::Next:
            mpv::call_page_call_hook("if(window._nativeHostInput) window._nativeHostInput(['next']);");
            break;
        case ButtonAction::Previous:
            mpv::call_page_call_hook("if(window._nativeHostInput) window._nativeHostInput(['previous']);");
            break;
        case ButtonAction::Nothing: break;
    }
}

std::string seek_script(std::int64_t ticks) {
    // Ten thousand ticks make one millisecond, so 12,345,678 ticks become 1234; the integer
    // division drops the rest. A page that has not defined the function ignores the script.
    return fmt::format("if(window._nativeSeek) window._nativeSeek({});", ticks / 10000);
}

void request_seek(std::int64_t ticks) { mpv::call_page_call_hook(seek_script(ticks)); }

}  // namespace crv::windows_sink
