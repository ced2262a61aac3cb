// The Windows build has no chromium engine (it drives Debian's Chromium over
// a POSIX pipe): its hooks exist so the runtime can ask, and the engine is
// never started, so none of them has anything to do.
#include <cstdio>

#include "cef/src/chromium/engine.h"
#include "cef/src/runtime/engine_choice.h"

namespace cef_runtime {

bool chromium_installed() { return false; }

}  // namespace cef_runtime

namespace cef_runtime::chromium {

bool start_engine(const cef_settings_t&, const std::vector<std::string>&, std::vector<std::string>) {
    std::fprintf(stderr, "[cef] this build has no chromium engine: set VELINOR_CEF_ENGINE=sim-live to run without web pages.\n");
    return false;
}
void stop_engine() {}
bool engine_active() { return false; }
void create_browser(const StatePtr&, std::function<void()> report_created) { report_created(); }
void browser_created(const StatePtr&) {}
void load_url(const StatePtr&, const std::string&) {}
void execute_script(const StatePtr&, const std::string&) {}
void resized(const StatePtr&) {}
void set_hidden(const StatePtr&, bool) {}
void set_frame_rate(const StatePtr&, int) {}
void send_key(const StatePtr&, const cef_key_event_t&) {}
void send_mouse_click(const StatePtr&, const cef_mouse_event_t&, cef_mouse_button_type_t, bool, int) {}
void send_mouse_move(const StatePtr&, const cef_mouse_event_t&) {}
void send_mouse_wheel(const StatePtr&, const cef_mouse_event_t&, int, int) {}
void set_focus(const StatePtr&, bool) {}
void browser_closed(const StatePtr&) {}

}  // namespace cef_runtime::chromium
