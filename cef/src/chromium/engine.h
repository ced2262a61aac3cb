// The chromium engine: Debian's Chromium, headless, one target per browser,
// driven over the DevTools pipe. The runtime's browser objects stay the
// same; these hooks carry what the program asks of a browser to its target
// and what the target reports back to the program's handlers.
//
// Threading: hooks may be called on any thread unless marked UI. The
// program's handlers are always called on TID_UI.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_client_capi.h"

namespace cef_runtime {
struct BrowserState;
}

namespace cef_runtime::chromium {

using StatePtr = std::shared_ptr<BrowserState>;

// Main thread, inside cef_initialize: starts Chromium with the browser
// process's switches (as "name" / "name=value") and a profile under the root
// cache path. False when Chromium could not be started or does not answer.
bool start_engine(const cef_settings_t& settings, const std::vector<std::string>& switches,
                  std::vector<std::string> custom_schemes);
// Main thread, inside cef_shutdown, after the runtime's threads stopped.
void stop_engine();
// True between a successful start and the stop.
bool engine_active();
// The Chromium browser process (-1 when none), for tests that end it.
pid_t engine_process_id();

// The arguments Chromium is started with, the program's switches first
// (minus those that mean nothing headless) then what this engine needs.
std::vector<std::string> chromium_arguments(const std::vector<std::string>& switches,
                                            const std::string& profile_dir,
                                            const std::string& user_agent,
                                            const std::string& locale, int debugging_port,
                                            bool as_root);

// Opens a target for a new browser, then calls `report_created` (which
// posts the program's on_after_created). A browser whose target cannot be
// opened is reported created and then closed.
void create_browser(const StatePtr& state, std::function<void()> report_created);
// UI, right after on_after_created.
void browser_created(const StatePtr& state);
void load_url(const StatePtr& state, const std::string& url);
void execute_script(const StatePtr& state, const std::string& code);
// UI, after the view and screen were asked again.
void resized(const StatePtr& state);
void set_hidden(const StatePtr& state, bool hidden);
void set_frame_rate(const StatePtr& state, int rate);
// Input as trusted events in the page, in the order they were sent. A key
// goes to the keyboard handler's on_pre_key_event first, which may keep it.
void send_key(const StatePtr& state, const cef_key_event_t& event);
void send_mouse_click(const StatePtr& state, const cef_mouse_event_t& event,
                      cef_mouse_button_type_t button, bool up, int click_count);
void send_mouse_move(const StatePtr& state, const cef_mouse_event_t& event);
void send_mouse_wheel(const StatePtr& state, const cef_mouse_event_t& event, int delta_x,
                      int delta_y);
void set_focus(const StatePtr& state, bool focus);
// UI, once the program saw on_before_close.
void browser_closed(const StatePtr& state);

}  // namespace cef_runtime::chromium
