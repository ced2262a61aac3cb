// The chromium engine's state and its jobs, one file each: the hooks and
// navigation (engine.cpp), targets' lifecycle (targets.cpp), the screencast
// (screencast.cpp, paced by screencast_pacing.h), DevTools event routing
// (event_routing.cpp) and what the page reports to the program
// (page_events.cpp).
//
// Threading: the DevTools reader calls the event handlers; the engine's own
// worker sets targets up and decodes frames; the program's handlers are
// called on TID_UI only.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cef/src/chromium/chromium_process.h"
#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/page_signals.h"
#include "cef/src/chromium/png_frame.h"
#include "cef/src/chromium/recent_frames.h"
#include "cef/src/chromium/renderer_side.h"
#include "cef/src/chromium/screencast_pacing.h"
#include "cef/src/chromium/url_mapping.h"
#include "cef/src/runtime/task_runner.h"

namespace cef_runtime {
struct BrowserState;
}

namespace cef_runtime::chromium {

using StatePtr = std::shared_ptr<BrowserState>;

// Not a thread of the API: the engine's own worker, where target set-up
// waits for replies and frames are decoded: the one value past the API's
// thread ids.
inline constexpr auto kEngineThread = TID_NUM_VALUES;

// The target of one browser.
struct Target {
    std::string target_id;
    std::string session;
    int document_status = 0;
    bool closing = false;
    bool reloaded_after_crash = false;
    Pacing pacing;
    RecentFrames recent;
    // The program's navigation until its document commits: Chromium's loader
    // for it once named ("" before); none when the next commit is the page's.
    std::optional<std::string> embedder_loader;
};

class Engine {
public:
    explicit Engine(std::vector<std::string> schemes) : m_mapping(std::move(schemes)) {}

    bool start(const std::vector<std::string>& arguments, const std::string& log_path);
    void stop();
    pid_t pid() const { return m_process.pid(); }

    // Targets (targets.cpp).
    void create(const StatePtr& state, std::function<void()> report);
    void closed(const StatePtr& state);

    // Navigation, scripts and input (engine.cpp).
    void navigate(const StatePtr& state, const std::string& url);
    void evaluate(const StatePtr& state, const std::string& code);
    // UI: input leaves in the order the program sent it.
    void input(const StatePtr& state, const std::string& method, nlohmann::json params);

    // The screencast (screencast.cpp).
    void created(const StatePtr& state) { resized(state); }
    void resized(const StatePtr& state);
    void hide(const StatePtr& state, bool hidden);
    void frame_rate(const StatePtr& state, int rate);

private:
    using Params = nlohmann::json;

    // targets.cpp
    bool open_target(const StatePtr& state);
    std::string session_of(int id) const;
    StatePtr browser_of(const std::string& session) const;
    void on_target_gone(const std::string& target_id, const std::string& session);
    void close_if_popup(const Params& info);
    void on_crash(const StatePtr& state, const std::string& session);
    void close_from_engine(const StatePtr& state);
    void on_closed();

    // engine.cpp
    void note_embedder_loader(int id, std::optional<std::string> loader);
    bool take_embedder_commit(int id, const std::string& loader);

    // screencast.cpp
    void start_screencast(int id, const std::string& session, int width, int height);
    void on_frame(const StatePtr& state, const std::string& session, const Params& params);
    int deliver_png(const StatePtr& state, const std::shared_ptr<const std::string>& base64, PngAlpha alpha);
    void settle(const StatePtr& state, const std::string& session, std::uint64_t serial);

    // event_routing.cpp
    void on_event(const std::string& method, const Params& params, const std::string& session);

    // page_events.cpp
    void on_frame_navigated(const StatePtr& state, const Params& params);
    void on_response(const StatePtr& state, const Params& params);
    void on_load_end(const StatePtr& state, const std::string& session);
    void on_console(const StatePtr& state, const Params& params);
    void on_request(const StatePtr& state, const std::string& session, const Params& params);
    void on_window_open(const StatePtr& state, const Params& params);
    void report_load_error(const StatePtr& state, const std::string& url, const std::string& error);

    const UrlMapping m_mapping;
    PageSignals m_signals{m_mapping};                  // its cursor records on TID_UI only
    ChromiumProcess m_process;                         // main thread only
    std::shared_ptr<DevToolsConnection> m_connection;  // set by start, before any other use
    TaskRunner m_worker{"cef-chromium", kEngineThread};
    RendererSide m_renderer{m_mapping};
    std::atomic<bool> m_stopping{false};  // the end of Chromium is ours

    mutable std::mutex m_mutex;             // guards m_targets and m_sessions
    std::map<int, Target> m_targets;        // by browser id
    std::map<std::string, int> m_sessions;  // session id -> browser id
};

}  // namespace cef_runtime::chromium
