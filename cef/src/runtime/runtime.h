// The runtime's process-wide state: its threads, the program's handlers, the
// command lines and schemes of each process, scheme factories and browsers.
//
// Lock order: Runtime::m_mutex, then a BrowserState's mutex. Neither is held
// while calling into the program.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/capi/cef_app_capi.h"
#include "include/capi/cef_client_capi.h"
#include "cef/cpp/cef_cpp.h"
#include "cef/src/runtime/runtime_types.h"
#include "cef/src/runtime/task_runner.h"
#include "cef/src/runtime/v8_store.h"
#include "cef/src/runtime/value_store.h"

namespace cef_runtime {

struct BrowserState {
    const int id;
    std::shared_ptr<DictData> extra_info;  // immutable after creation
    mutable std::mutex mutex;              // guards every field below
    cef_cpp::Ref<cef_client_t> client;     // released when the browser closes
    bool created = false;                  // `on_after_created` ran
    bool closed = false;                   // `on_before_close` ran
    bool shared_textures = false;
    bool external_begin_frames = false;
    int frame_rate = 0;  // the current windowless frame rate
    uint32_t background_color = 0;
    std::string url;         // the main frame's
    cef_rect_t view_rect{};  // from the last resize notification
    float device_scale_factor = 0.0F;
    // URLs of sub-frames whose page differs from the main frame's, by name.
    std::map<std::string, std::string> frame_urls;
    std::vector<ContextMenuRecord> context_menus;
    // The current page context of each frame ("" is the main frame); used
    // on TID_RENDERER only.
    std::map<std::string, std::shared_ptr<V8ContextData>> contexts;
    // Calls of page functions the test defined, by "frame|path" (TID_RENDERER only).
    std::map<std::string, std::vector<std::vector<std::string>>> page_function_calls;
    bool close_started = false;

    explicit BrowserState(int browser_id) : id(browser_id) {}
};

class Runtime {
public:
    static Runtime& the();

    TaskRunner& runner(cef_thread_id_t id);
    bool running() const;
    // Queues work; false when the runtime is not running.
    bool post(cef_thread_id_t id, TaskRunner::Work work, std::int64_t delay_ms = 0);

    bool initialize(const cef_settings_t& settings, cef_app_t* app);
    void shutdown();
    void fail_next_initialize();

    cef_cpp::Ref<cef_browser_process_handler_t> browser_process_handler() const;
    cef_cpp::Ref<cef_render_process_handler_t> render_process_handler() const;

    std::vector<std::string> command_line(Process process) const;
    std::vector<std::pair<std::string, int>> custom_schemes(Process process) const;

    void register_factory(std::string scheme, std::string domain,
                          cef_cpp::Ref<cef_scheme_handler_factory_t> factory);
    cef_cpp::Ref<cef_scheme_handler_factory_t> find_factory(const std::string& scheme,
                                                            const std::string& domain) const;

    std::shared_ptr<BrowserState> add_browser();
    std::shared_ptr<BrowserState> find_browser(int id) const;
    std::vector<int> browser_ids() const;

private:
    Runtime();
    void process_command_line(Process process, cef_app_t* app);

    TaskRunner m_ui{"cef-ui", TID_UI};
    TaskRunner m_io{"cef-io", TID_IO};
    TaskRunner m_renderer{"cef-renderer", TID_RENDERER};

    mutable std::mutex m_mutex;  // guards every field below
    bool m_running = false;
    bool m_fail_next_initialize = false;
    cef_cpp::Ref<cef_app_t> m_app;
    cef_cpp::Ref<cef_browser_process_handler_t> m_browser_handler;
    cef_cpp::Ref<cef_render_process_handler_t> m_render_handler;
    std::map<Process, std::vector<std::string>> m_command_lines;
    std::map<Process, std::vector<std::pair<std::string, int>>> m_schemes;
    std::map<std::pair<std::string, std::string>, cef_cpp::Ref<cef_scheme_handler_factory_t>>
        m_factories;
    std::map<int, std::shared_ptr<BrowserState>> m_browsers;
    int m_next_browser_id = 1;
};

// Objects the runtime hands to the program.
cef_command_line_t* make_command_line(std::vector<std::string>* record);
cef_browser_t* make_browser(std::shared_ptr<BrowserState> state, cef_process_id_t side);
// `frame` names a frame: "" the main frame, anything else a sub-frame.
// `url`, when given, is the URL the frame reports instead of the browser's
// current one: that of the document a script context belongs to.
cef_frame_t* make_frame(std::shared_ptr<BrowserState> state, cef_process_id_t side,
                        std::string frame = "", std::optional<std::string> url = std::nullopt);

// Whether the program heard the browser close (`on_before_close`).
bool is_closed(const std::shared_ptr<BrowserState>& state);

// Runs on TID_UI: the close of a browser, asked by the program or the page.
void close_on_ui(const std::shared_ptr<BrowserState>& state, bool force);

// Runs on TID_UI: a new document committed in the main frame; the load
// handler hears how the navigation came about.
void report_load_start(const std::shared_ptr<BrowserState>& state,
                       cef_transition_type_t transition);

// A navigation the embedder started: the URL of a new browser or `load_url`.
inline constexpr cef_transition_type_t kEmbedderNavigation =
    static_cast<cef_transition_type_t>(TT_EXPLICIT | TT_DIRECT_LOAD_FLAG);

// TID_UI: asks the render handler for the view and the screen, as a resize
// would.
void query_view_on_ui(const std::shared_ptr<BrowserState>& state);

// The client handler of a browser, or an empty reference.
template <typename Handler>
cef_cpp::Ref<Handler> client_handler(const std::shared_ptr<BrowserState>& state,
                                     Handler* (*cef_client_t::*getter)(cef_client_t*)) {
    cef_cpp::Ref<cef_client_t> client;
    {
        std::lock_guard lock(state->mutex);
        client = state->client;
    }
    if (!client || client.get()->*getter == nullptr) {
        return {};
    }
    return cef_cpp::Ref<Handler>::adopt((client.get()->*getter)(client.get()));
}

}  // namespace cef_runtime
