// DevTools events to the engine's handlers, by method name. Events of the
// browser (targets coming and going) are heard whatever the session; a
// page's events only while its browser is open.
#include <string_view>
#include <unordered_map>

#include "cef/src/chromium/engine_core.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

using nlohmann::json;

// Looks the method name up in two tables that are built on the first call and shared by every
// Engine, which is why each entry takes the engine as an argument and captures nothing.
// Browser-wide routes are tried first and need no session. A page route runs only if browser_of
// finds a browser for the session, and names in neither table are ignored. Handlers run on the
// calling thread, so a slow one holds up the events behind it.
void Engine::on_event(const std::string& method, const json& params, const std::string& session) {
    using BrowserRoute = void (*)(Engine&, const json& params);
    // The keys are views of string literals, which live as long as the program; a key made from a
    // temporary string would dangle in this static table.
    static const std::unordered_map<std::string_view, BrowserRoute> browser_routes{
        {"Target.targetDestroyed",
         [](Engine& engine, const json& params) {
             engine.on_target_gone(params.value("targetId", ""), params.value("sessionId", ""));
         }},
        {"Target.detachedFromTarget",
         [](Engine& engine, const json& params) {
             // Handled like a destroyed target. An id that the event lacks arrives as an empty
             // string, so on_target_gone has to work from whichever of the two it gets.
             engine.on_target_gone(params.value("targetId", ""), params.value("sessionId", ""));
         }},
        {"Target.targetCreated",
         [](Engine& engine, const json& params) {
             engine.close_if_popup(params.value("targetInfo", json::object()));
         }},
    };
    using PageRoute = void (*)(Engine&, const StatePtr& state, const std::string& method,
                               const std::string& session, const json& params);
    // Shared by the three execution context events below; the method name goes along because they
    // all enter the renderer side through one on_event.
    constexpr PageRoute to_renderer = [](Engine& engine, const StatePtr& state, const std::string& method,
                                         const std::string&, const json& params) {
        engine.m_renderer.on_event(state, method, params);
    };
    static const std::unordered_map<std::string_view, PageRoute> page_routes{
        {"Page.screencastFrame",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string& session,
            const json& params) { engine.on_frame(state, session, params); }},
        {"Network.responseReceived",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string&,
            const json& params) { engine.on_response(state, params); }},
        {"Page.frameNavigated",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string&,
            const json& params) { engine.on_frame_navigated(state, params); }},
        {"Page.loadEventFired",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string& session,
            const json&) { engine.on_load_end(state, session); }},
        {"Runtime.consoleAPICalled",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string&,
            const json& params) { engine.on_console(state, params); }},
        {"Fetch.requestPaused",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string& session,
            const json& params) { engine.on_request(state, session, params); }},
        {"Page.windowOpen",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string&,
            const json& params) { engine.on_window_open(state, params); }},
        // The page signals' own binding; every other binding is the renderer side's.
        {"Runtime.bindingCalled",
         [](Engine& engine, const StatePtr& state, const std::string& method,
            const std::string& session, const json& params) {
             // Both kinds of binding arrive as the same event, so the name decides. Signals also
             // need the connection and the session; the renderer side gets the browser, method and
             // params.
             if (params.value("name", "") == kSignalBinding) {
                 engine.m_signals.on_binding(*engine.m_connection, state, session, params);
             } else {
                 engine.m_renderer.on_event(state, method, params);
             }
         }},
        {"Runtime.executionContextCreated", to_renderer},
        {"Runtime.executionContextDestroyed", to_renderer},
        {"Runtime.executionContextsCleared", to_renderer},
        {"Inspector.targetCrashed",
         [](Engine& engine, const StatePtr& state, const std::string&, const std::string& session,
            const json&) { engine.on_crash(state, session); }},
    };
    if (const auto route = browser_routes.find(method); route != browser_routes.end()) {
        route->second(*this, params);
        return;
    }
    const auto route = page_routes.find(method);
    if (route == page_routes.end()) {
        return;
    }
    // A session without a browser gives null and its event is dropped. The StatePtr held here
    // keeps the browser's state alive while the handler runs.
    if (StatePtr state = browser_of(session)) {
        route->second(*this, state, method, session, params);
    }
}

}  // namespace cef_runtime::chromium
