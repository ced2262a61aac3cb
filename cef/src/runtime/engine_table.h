// What the runtime asks of the engine behind it. Each engine (the
// deterministic sim, its live mode, chromium) fills one table; the runtime
// takes the chosen one once per `cef_initialize` (engine_choice.h) and never
// asks which engine runs.
//
// Threading: entries may be called on any thread unless marked UI; the
// program's handlers are always called on TID_UI.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_client_capi.h"

namespace cef_runtime {

struct BrowserState;
using StatePtr = std::shared_ptr<BrowserState>;

// What the program did, as the deterministic engine keeps it for tests.
enum class CallNote {
    HostCall,                  // "was_resized", "set_focus(1)", ...
    Load,                      // a URL loaded into the main frame
    Script,                    // a text run in the main frame
    FrameScript,               // a text run in the sub-frame `frame`
    RendererMessage,           // a message the browser sent to the renderer
    UnhandledRendererMessage,  // the name of one the render-process handler left
};

struct EngineTable {
    // Main thread, inside cef_initialize: starts the engine with the browser
    // process's switches (as "name" / "name=value") and the program's custom
    // schemes. False when it cannot run.
    bool (*start)(const cef_settings_t& settings, const std::vector<std::string>& switches,
                  std::vector<std::string> custom_schemes);
    // Main thread, inside cef_shutdown, after the runtime's threads stopped.
    void (*stop)();

    // A new browser: calls `report_created` (which posts the program's
    // on_after_created) once its page may be reported.
    void (*create_browser)(const StatePtr& state, std::function<void()> report_created);
    // UI, right after on_after_created; `first_page` when the browser was
    // created with a URL, which has started loading.
    void (*browser_created)(const StatePtr& state, bool first_page);
    // The program loads `url` into the main frame (already its URL).
    void (*load_url)(const StatePtr& state, const std::string& url);
    // The program runs `code` in the main frame.
    void (*execute_script)(const StatePtr& state, const std::string& code);
    // UI, after the view and screen were asked again.
    void (*resized)(const StatePtr& state);
    void (*set_hidden)(const StatePtr& state, bool hidden);
    void (*set_frame_rate)(const StatePtr& state, int rate);
    // Input, in the order it was sent. A key goes to the keyboard handler's
    // on_pre_key_event first, which may keep it.
    void (*send_key)(const StatePtr& state, const cef_key_event_t& event);
    void (*send_mouse_click)(const StatePtr& state, const cef_mouse_event_t& event,
                             cef_mouse_button_type_t button, bool up, int click_count);
    void (*send_mouse_move)(const StatePtr& state, const cef_mouse_event_t& event);
    void (*send_mouse_wheel)(const StatePtr& state, const cef_mouse_event_t& event, int delta_x,
                             int delta_y);
    void (*set_focus)(const StatePtr& state, bool focus);
    // UI, once the program saw on_before_close.
    void (*browser_closed)(const StatePtr& state);

    // Keeps a note of what the program did (`frame` names the sub-frame of a
    // FrameScript). Only the deterministic engine has it: the engines that
    // run for hours keep nothing, so a long session's memory stays flat.
    void (*note)(int browser_id, CallNote kind, const std::string& frame, std::string entry);
};

// The engine of the current run (the sim's before the first cef_initialize).
const EngineTable& engine();
// Main thread, inside cef_initialize, before the runtime's threads start.
void use_engine(const EngineTable& table);

// Each engine's table.
const EngineTable& sim_engine();
const EngineTable& sim_live_engine();
const EngineTable& chromium_engine();

}  // namespace cef_runtime
