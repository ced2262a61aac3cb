// A target's lifecycle: each browser gets a Chromium target and a session
// attached to it; popups the page opens are closed; a target that goes
// away, or whose page crashed twice, closes its browser.
#include <algorithm>
#include <cstdio>
#include <future>
#include <mutex>
#include <utility>

#include "base/worker_thread.h"
#include "cef/src/chromium/engine_core.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

using nlohmann::json;

void Engine::create(const StatePtr& state, std::function<void()> report) {
    // Opening a target takes Chromium several round trips and a new renderer:
    // the program's first views (the web client's and the connection
    // screen's) open side by side, while what follows stays in the order the
    // program asked for it on the engine's worker.
    std::future<bool> opening = std::async(std::launch::async, [this, state] {
        crv::set_current_thread_name("cef-target");
        return open_target(state);
    });
    m_worker.post(
        [this, state, opened = opening.share(), report = std::move(report)] {
            if (!opened.get()) {
                report();
                Runtime::the().post(TID_UI, [state] { close_on_ui(state, true); });
                return;
            }
            std::string url;
            {
                std::lock_guard lock(state->mutex);
                url = state->url;
            }
            report();
            navigate(state, url);
        },
        0);
}

// Starts the target on about:blank so that everything set up here is in force before the first
// real document loads, and returns false at the first step that fails. Once the target is in
// m_targets a failure leaves it there; closed() is what removes the entry and closes the target.
bool Engine::open_target(const StatePtr& state) {
    std::uint32_t background = 0;
    int rate = 30;
    {
        std::lock_guard lock(state->mutex);
        background = state->background_color;
        rate = state->frame_rate;
    }
    const CommandResult created = m_connection->call(
        "Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}});
    const std::string target_id = created.ok ? created.result.value("targetId", "") : "";
    if (target_id.empty()) {
        return false;
    }
    const CommandResult attached = m_connection->call(
        "Target.attachToTarget", {{"targetId", target_id}, {"flatten", true}});
    const std::string session = attached.ok ? attached.result.value("sessionId", "") : "";
    if (session.empty()) {
        // The target is not in m_targets yet, so closed() would not find it and it has to be
        // closed here.
        m_connection->send("Target.closeTarget", {{"targetId", target_id}}, "", {});
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        // Both maps are filled before the domains are enabled, so that events the setup brings
        // about can already be traced from session to browser.
        Target& target = m_targets[state->id];
        target.target_id = target_id;
        target.session = session;
        target.pacing.frame_rate = rate;
        m_sessions[session] = state->id;
    }
    // The colour is packed as alpha, red, green and blue from the top byte down, and alpha goes
    // out as a fraction: 0x80FF4000 gives r 255, g 64, b 0 and a 128 / 255, about 0.5.
    const json colour{{"r", background >> 16 & 0xFF},
                      {"g", background >> 8 & 0xFF},
                      {"b", background & 0xFF},
                      {"a", static_cast<double>(background >> 24 & 0xFF) / 255.0}};
    std::vector<std::pair<std::string, json>> setup{
        {"Page.enable", json::object()},
        {"Runtime.enable", json::object()},
        {"Network.enable", json::object()},
        {"Emulation.setDefaultBackgroundColorOverride", {{"color", colour}}},
        // Every view of the program may hold the keyboard, whatever
        // window has the system's focus.
        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
    };
    json patterns = json::array();
    for (const std::string& pattern : m_mapping.request_patterns()) {
        patterns.push_back({{"urlPattern", pattern}, {"requestStage", "Request"}});
    }
    // With no patterns Fetch stays off, and no request is paused to wait for the engine.
    if (!patterns.empty()) {
        setup.emplace_back("Fetch.enable", json{{"patterns", patterns}});
    }
    for (auto& step : signal_setup()) {
        setup.push_back(std::move(step));
    }
    for (auto& [method, params] : setup) {
        if (!m_connection->call(method, params, session).ok) {
            return false;
        }
    }
    // Comes last, as attach relies on Runtime.enable having been answered.
    return m_renderer.attach(state, m_connection, target_id, session);
}

// Takes the browser out of both maps before asking Chromium to close the target, so that
// on_target_gone finds no entry when the target then goes away. A second call stops at the missing
// entry.
void Engine::closed(const StatePtr& state) {
    m_signals.forget(state->id);
    std::string target_id;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end()) {
            return;
        }
        target_id = found->second.target_id;
        m_sessions.erase(found->second.session);
        m_targets.erase(found);
    }
    m_renderer.forget(state);
    m_connection->send("Target.closeTarget", {{"targetId", target_id}}, "", {});
}

// Gives an empty string for an unknown browser and also for one that is already closing, though
// its entry is still in the map.
std::string Engine::session_of(int id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_targets.find(id);
    return found != m_targets.end() && !found->second.closing ? found->second.session : "";
}

// The open browser behind a session, or null.
StatePtr Engine::browser_of(const std::string& session) const {
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_sessions.find(session);
        if (found == m_sessions.end()) {
            return nullptr;
        }
        id = found->second;
    }
    return Runtime::the().find_browser(id);
}

void Engine::close_if_popup(const json& info) {
    const std::string opener = info.value("openerId", "");
    if (opener.empty() || info.value("type", "") != "page") {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Only a page whose opener is one of the engine's own targets is closed; pages opened by
        // others are left alone.
        const bool ours = std::any_of(m_targets.begin(), m_targets.end(), [&](const auto& entry) {
            return entry.second.target_id == opener;
        });
        if (!ours) {
            return;
        }
    }
    m_connection->send("Target.closeTarget", {{"targetId", info.value("targetId", "")}}, "", {});
}

// The page's renderer crashed. It is loaded again once, which gets a
// program over a passing crash; a page that crashes again is given up:
// its browser closes.
void Engine::on_crash(const StatePtr& state, const std::string& session) {
    bool reload = false;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end() || found->second.closing) {
            return;
        }
        // The exchange returns the old flag: false at the first crash, so the page is reloaded,
        // and true at the second, so it is given up.
        reload = !std::exchange(found->second.reloaded_after_crash, true);
        // The new renderer starts without a screencast.
        found->second.pacing.screencasting = false;
    }
    if (!reload) {
        std::fprintf(stderr, "[cef] the page of browser %d crashed again; its browser closes\n", state->id);
        close_from_engine(state);
        return;
    }
    std::fprintf(stderr, "[cef] the page of browser %d crashed; loading it again\n", state->id);
    m_connection->send("Page.reload", json::object(), session, {});
    // With screencasting cleared above, take_device_size accepts even the unchanged size, so the
    // metrics are sent again and, unless the view is hidden, the screencast restarts.
    resized(state);
}

// Either argument may be empty, and the checks keep an empty one from matching. An id of 0 stands
// for no match, so a browser's id must not be 0.
void Engine::on_target_gone(const std::string& target_id, const std::string& session) {
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [browser_id, target] : m_targets) {
            if ((!target_id.empty() && target.target_id == target_id) ||
                (!session.empty() && target.session == session)) {
                id = browser_id;
            }
        }
    }
    if (StatePtr state = id != 0 ? Runtime::the().find_browser(id) : nullptr) {
        close_from_engine(state);
    }
}

// The target went away under the program: the browser is closed for it.
void Engine::close_from_engine(const StatePtr& state) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end() || found->second.closing) {
            return;
        }
        // A second report of the same loss finds this set and posts no second close. The entry
        // stays until closed() removes it; meanwhile session_of gives an empty string and
        // resized() sends nothing.
        found->second.closing = true;
    }
    Runtime::the().post(TID_UI, [state] { close_on_ui(state, true); });
}

void Engine::on_closed() {
    // A stop under way only silences the message; the browsers are closed either way.
    if (!m_stopping) {
        std::fprintf(stderr, "[cef] Chromium ended unexpectedly; every browser closes\n");
    }
    // The ids are copied first because close_from_engine takes m_mutex itself for each browser.
    std::vector<int> ids;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, target] : m_targets) {
            ids.push_back(id);
        }
    }
    for (int id : ids) {
        if (StatePtr state = Runtime::the().find_browser(id)) {
            close_from_engine(state);
        }
    }
}

}  // namespace cef_runtime::chromium
