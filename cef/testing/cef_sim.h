// Test control of the `sim` engine: the deterministic in-process browser
// behind the C API. Tests drive what a real page and browser would do (load
// results, paints, cursor changes, console lines, popups, context menus,
// `<select>` popups, page messages, page scripts calling the bindings the
// program installed) and read what the program asked of the browser.
//
// Threading: call from a test's own thread, never from a runtime thread.
// Every "drive" function queues the event on the thread where a real browser
// would report it (TID_UI, TID_RENDERER or TID_IO) and returns; call
// `wait_idle` to let it and everything it caused run. The page-script
// functions (`call_page_function`, `page_value`, ...) instead wait for their
// answer from TID_RENDERER; what they cause elsewhere still needs `wait_idle`.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "include/capi/cef_client_capi.h"
#include "cef/src/runtime/runtime_types.h"

namespace cef_sim {

// Waits until every task posted so far, on every runtime thread, has run,
// including the tasks those tasks posted. Delayed tasks count once due.
// False after a generous time limit.
bool wait_idle();

// Makes every delayed task posted so far due now, then waits as `wait_idle`.
bool run_delayed_tasks();

// Makes the next `cef_initialize` fail.
void fail_next_initialize();

using Process = cef_runtime::Process;

// Switches of a process's command line after `cef_initialize`, in order:
// "name" or "name=value".
std::vector<std::string> command_line(Process process);

// Custom schemes registered by the program in a process: (name, options).
std::vector<std::pair<std::string, int>> custom_schemes(Process process);

// The browser's record, as the runtime saw it.
struct BrowserRecord {
    int id = 0;
    bool created = false;  // `on_after_created` ran
    bool closed = false;   // `on_before_close` ran
    bool shared_textures = false;
    bool external_begin_frames = false;
    int frame_rate = 0;  // the current windowless frame rate
    uint32_t background_color = 0;
    std::string url;                      // the main frame's URL
    std::vector<std::string> host_calls;  // "was_resized", "set_focus(1)", ...
    // Keys typed through `pre_key_event` and the keyboard handler's answer:
    // "type,code,modifiers=1" when the program took the key, "=0" otherwise.
    std::vector<std::string> pre_key_events;
    std::vector<std::string> loads;    // URLs loaded into the main frame
    std::vector<std::string> scripts;  // texts run by `execute_java_script`
    // Messages the browser sent to the renderer, in order: "name(arg,...)",
    // each argument as `page_value` describes it ("null" for an empty entry),
    // prefixed "[frame] " when sent through a sub-frame.
    std::vector<std::string> renderer_messages;
    // Texts run in sub-frames, by frame name.
    std::map<std::string, std::vector<std::string>> frame_scripts;
    cef_rect_t view_rect{};  // from the last resize notification
    float device_scale_factor = 0.0F;
};
std::vector<int> browser_ids();  // every browser created, oldest first
std::optional<BrowserRecord> browser(int id);

// Page events (queued on TID_UI).
void finish_load(int id, int http_status);
void fail_load(int id, int error_code, const std::string& error_text);
void change_cursor(int id, cef_cursor_type_t type);
void console_message(int id, cef_log_severity_t level, const std::string& message,
                     const std::string& source, int line);
void request_fullscreen(int id, bool fullscreen);
// A `window.open` (CEF_WOD_NEW_POPUP) or `target="_blank"` link
// (CEF_WOD_NEW_FOREGROUND_TAB); the life-span handler decides.
void open_popup(int id, const std::string& url, cef_window_open_disposition_t disposition,
                bool user_gesture = true);
// The page closes its window (`window.close()`): a close that is not forced.
void page_close(int id);

// Paints of the view or of a popup; `width` × `height` BGRA pixels.
void paint(int id, cef_paint_element_type_t type, std::vector<cef_rect_t> dirty, int width,
           int height);
// The runtime fills `info.size`; the rest reaches the render handler as given.
void accelerated_paint(int id, cef_paint_element_type_t type, std::vector<cef_rect_t> dirty,
                       cef_accelerated_paint_info_t info);

// A message the renderer sends to the browser, as the page bindings would
// (queued on TID_RENDERER, delivered on TID_UI). Arguments are strings;
// like the bindings, the sim adds the frame's URL of that moment (on
// TID_RENDERER) as the last entry.
void send_from_renderer(int id, const std::string& name, const std::vector<std::string>& args);

// A typed message argument, as the page bindings convert script values:
// null, boolean, integer, real, string or a list of these.
struct MessageValue;
using MessageList = std::vector<MessageValue>;
struct MessageValue {
    std::variant<std::nullptr_t, bool, int, double, std::string, MessageList> value;

    MessageValue(std::nullptr_t) : value(nullptr) {}
    MessageValue(bool flag) : value(flag) {}
    MessageValue(int number) : value(number) {}
    MessageValue(double number) : value(number) {}
    MessageValue(const char* text) : value(std::string(text)) {}
    MessageValue(std::string text) : value(std::move(text)) {}
    MessageValue(MessageList list) : value(std::move(list)) {}
};
// As `send_from_renderer`, with typed arguments.
void send_values_from_renderer(int id, const std::string& name, std::vector<MessageValue> args);
// As `send_values_from_renderer`, from the named frame ("" is the main frame).
void send_values_from_frame(int id, const std::string& frame, const std::string& name,
                            std::vector<MessageValue> args);

// Messages the browser sent to the renderer that the program's render-process
// handler left unhandled (returned 0), by name.
std::vector<std::string> unhandled_renderer_messages(int id);

// Context menus. `open_context_menu` is a right click at (x, y) on a page
// whose engine menu is `model`: the handler edits the model, then runs the
// menu itself or leaves it to the engine. The record shows what happened.
using MenuEntry = cef_runtime::MenuEntry;
using ContextMenuRecord = cef_runtime::ContextMenuRecord;
void open_context_menu(int id, int x, int y, std::vector<MenuEntry> model);
std::vector<ContextMenuRecord> context_menus(int id);

// A `<select>` popup: `show_popup` opens (true) or closes (false) it,
// `resize_popup` gives its rectangle; paint it with `paint` or
// `accelerated_paint` and PET_POPUP. Keys the program sends to the host are
// in the record's `host_calls` ("send_key_event(type,code,modifiers)").
void show_popup(int id, bool show);
void resize_popup(int id, cef_rect_t rect);

// The user types a key (queued on TID_UI): the keyboard handler's
// `on_pre_key_event` sees it first; its answer is in `pre_key_events`.
void pre_key_event(int id, cef_key_event_type_t type, int windows_key_code, uint32_t modifiers);

// Script contexts and page calls, on TID_RENDERER. A frame is named: "" is
// the main frame, any other name a sub-frame (an iframe) of the page.

// A new page in the frame: a fresh context with an empty global object is
// reported through `on_context_created` (entered during the call); the
// frame's previous context is released (`on_context_released`) first and
// becomes invalid.
void create_script_context(int id, const std::string& frame = "");

struct JsUndefined {
    bool operator==(const JsUndefined&) const = default;
};
// A new empty object, e.g. to build `document.activeElement` for a page.
struct JsObject {
    bool operator==(const JsObject&) const = default;
};
using JsValue =
    std::variant<JsUndefined, std::nullptr_t, bool, int, double, std::string, JsObject>;

// A call `object.function(args...)` made by the frame's page, where `object`
// is a dotted path from the global object ("" for a global function),
// e.g. ("cvpNative", "playerLoad"). The sim enters the frame's context, finds
// the function the program installed and calls it with no `this`; this
// waits until the call has run.
struct PageCallResult {
    bool called = false;    // a function was found there
    std::string result;     // the returned value, as `page_value` describes it
    std::string exception;  // the message the call threw, if any
};
PageCallResult call_page_function(int id, const std::string& frame, const std::string& object,
                                  const std::string& function, std::vector<JsValue> arguments);

// The URL the frame reports from now on, as when its page moved by itself
// (no load is recorded). "" is the main frame; a sub-frame without a URL of
// its own reports the main frame's.
void set_frame_url(int id, const std::string& frame, const std::string& url);

// A new document commits in the main frame (queued on TID_UI): the frame
// reports `url` from now on and the load handler's `on_load_start` hears
// `transition`, e.g. TT_LINK when the page navigated itself, TT_RELOAD for
// a reload. The sim commits the program's own loads by itself.
void commit_navigation(int id, const std::string& url, cef_transition_type_t transition);

// The value at a dotted path from the frame's global object: "undefined",
// "null", "true", "42", "1.5", "\"text\"", "function name", "object {a,b}"
// (keys sorted); none when the frame has no context.
std::optional<std::string> page_value(int id, const std::string& frame, const std::string& path);
// `path = value` run by the page; false when refused (a read-only property,
// or no object to hold it).
bool assign_page_value(int id, const std::string& frame, const std::string& path, JsValue value);

// Defines a page function at the dotted `path` (its holder must exist) that
// records the calls native code makes to it; `page_function_calls` lists
// each call's arguments as `page_value` describes them. A call returns the
// value at the dotted path `returns` at that moment, or undefined when
// `returns` is empty.
void define_page_function(int id, const std::string& frame, const std::string& path,
                          const std::string& returns = "");
std::vector<std::vector<std::string>> page_function_calls(int id, const std::string& frame,
                                                          const std::string& path);

// Serves `url` through the registered scheme handler factories on TID_IO,
// reading the body `buffer_size` bytes at a time, as asked by the browser
// `browser_id` (its main frame), or by no browser when it is 0.
using FetchResult = cef_runtime::FetchResult;
FetchResult fetch(const std::string& url, int buffer_size, int browser_id = 0);

}  // namespace cef_sim
