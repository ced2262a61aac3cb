// The chromium engine's hooks, its start and stop, and what the program asks
// of a target's page: navigation, scripts and input.
#include "cef/src/chromium/engine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "cef/src/chromium/document_script.h"
#include "cef/src/chromium/engine_core.h"
#include "cef/src/chromium/input_events.h"
#include "cef/src/runtime/engine_choice.h"
#include "cef/src/runtime/engine_table.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

using nlohmann::json;
using namespace std::chrono_literals;

// Launches the process, connects to its pipe, starts the worker and then waits for a first answer.
// False can therefore mean a process that runs but stays silent, so the caller has to call stop()
// after a failure too.
bool Engine::start(const std::vector<std::string>& arguments, const std::string& log_path) {
    if (!m_process.start(kChromiumPath, arguments, log_path)) {
        return false;
    }
    const int pipe = m_process.take_pipe();
    // One descriptor serves both directions. The callbacks hold a bare `this`, so the engine must
    // outlive the connection's use of them; stop() closes the connection.
    m_connection = std::make_shared<DevToolsConnection>(
        pipe, pipe, m_process.exit_watch_fd(),
        [this](const std::string& method, const json& params, const std::string& session) {
            on_event(method, params, session);
        },
        [this] { on_closed(); });
    m_worker.start();
    // Chromium answers once its browser is up; a slow first start of the
    // profile is normal.
    return m_connection->call("Target.setDiscoverTargets", {{"discover", true}}, "", 30s).ok;
}

// Also used after a failed start, when there may be no connection yet. Chromium is asked to close
// while the pipe still works, then the process is stopped, and the connection and the worker go
// last.
void Engine::stop() {
    m_stopping = true;
    if (m_connection && !m_connection->closed()) {
        m_connection->call("Browser.close", json::object(), "", 2s);
    }
    m_process.stop(3000);
    if (m_connection) {
        m_connection->close();
    }
    m_worker.stop();
}

// Follows the navigation through embedder_loader: "" while the reply is awaited, then the loader
// from the reply, say "L1", until take_embedder_commit sees a commit with "L1". Without a session
// or a URL nothing is sent and nothing is marked.
void Engine::navigate(const StatePtr& state, const std::string& url) {
    const std::string session = session_of(state->id);
    if (session.empty() || url.empty()) {
        return;
    }
    // Marked before sending, so that a commit seen while the reply is still out can count as the
    // program's.
    note_embedder_loader(state->id, "");
    // Chromium gets the mapped URL, while a load error is reported with the URL the program gave.
    // The callback holds `state`, which keeps it alive until the reply.
    m_connection->send("Page.navigate", {{"url", m_mapping.to_engine(url)}}, session,
                       [this, state, url](CommandResult result) {
                           // A navigation within the document or one that
                           // failed commits nothing of ours.
                           const std::string loader =
                               result.ok ? result.result.value("loaderId", "") : "";
                           note_embedder_loader(state->id,
                                                loader.empty()
                                                    ? std::nullopt
                                                    : std::optional<std::string>(loader));
                           const std::string error =
                               result.ok ? result.result.value("errorText", "") : "";
                           if (!error.empty()) {
                               report_load_error(state, url, error);
                           }
                       });
}

// `loader` "" while the program's navigation is being started, else the
// loader it got; a null loader once it turned out to commit nothing.
void Engine::note_embedder_loader(int id, std::optional<std::string> loader) {
    std::lock_guard lock(m_mutex);
    // The reply may come after the target has gone; then there is nothing to mark.
    const auto found = m_targets.find(id);
    if (found != m_targets.end()) {
        found->second.embedder_loader = std::move(loader);
    }
}

// Whether the main frame's document that committed with `loader` is the
// one the program navigated to (its server redirects included).
bool Engine::take_embedder_commit(int id, const std::string& loader) {
    std::lock_guard lock(m_mutex);
    const auto found = m_targets.find(id);
    if (found == m_targets.end() || !found->second.embedder_loader) {
        return false;
    }
    std::optional<std::string>& pending = found->second.embedder_loader;
    // An empty mark accepts whichever loader commits. With "L2" awaited, a commit of "L1" is not
    // the program's and leaves the mark in place for "L2".
    if (!pending->empty() && *pending != loader) {
        return false;
    }
    // One navigation accounts for one commit; later ones, such as a followed link, find no mark
    // and give false.
    pending.reset();
    return true;
}

// No handler is passed, so neither the script's result nor an exception it throws is reported
// back.
void Engine::evaluate(const StatePtr& state, const std::string& code) {
    const std::string session = session_of(state->id);
    if (!session.empty()) {
        m_connection->send("Runtime.evaluate", {{"expression", code}}, session, {});
    }
}

// Sends one DevTools command to the target's session without waiting for a reply; a browser
// without a session drops it.
void Engine::input(const StatePtr& state, const std::string& method, json params) {
    const std::string session = session_of(state->id);
    if (!session.empty()) {
        m_connection->send(method, std::move(params), session, {});
    }
}

namespace {

std::mutex g_engine_mutex;  // guards g_engine and g_profile_to_remove
std::shared_ptr<Engine> g_engine;
std::string g_profile_to_remove;

// Returns a shared pointer, so the engine stays alive through the caller's use even if stop()
// clears g_engine meanwhile. The lock is released on return, so calls into the engine do not hold
// it.
std::shared_ptr<Engine> running_engine() {
    std::lock_guard lock(g_engine_mutex);
    return g_engine;
}

// UI: sends the input, if the engine still runs by then.
void input_on_ui(const StatePtr& state, const char* method, json params) {
    // The task looks the engine up again instead of holding it, so queued input does not keep a
    // stopped engine alive.
    Runtime::the().post(TID_UI, [state, method, params = std::move(params)] {
        if (auto running = running_engine()) {
            running->input(state, method, params);
        }
    });
}

// Starts Chromium with a profile under the root cache path. False when
// Chromium could not be started or does not answer.
bool start(const cef_settings_t& settings, const std::vector<std::string>& switches,
           std::vector<std::string> custom_schemes) {
    if (!chromium_installed()) {
        std::fprintf(stderr,
                     "[cef] Chromium is missing: %s is not an executable file. Install Debian's "
                     "chromium package, or set VELINOR_CEF_ENGINE=sim-live to run without web pages.\n",
                     kChromiumPath);
        return false;
    }
    std::error_code ignored;
    std::string profile;
    // Set only for a temporary profile. One under the root cache path leaves this empty and is
    // kept after the run.
    std::string to_remove;
    const std::string root = cef_cpp::to_utf8(&settings.root_cache_path);
    if (!root.empty()) {
        profile = (std::filesystem::path(root) / "Chromium").string();
        std::filesystem::create_directories(profile, ignored);
    } else {
        // Without a cache directory the profile lives as long as the run.
        char pattern[] = "/tmp/velinor-chromium-XXXXXX";
        // mkdtemp writes the generated name over the X characters, which is why the pattern is a
        // local array and not a string literal.
        if (::mkdtemp(pattern) == nullptr) {
            return false;
        }
        profile = to_remove = pattern;
    }
    auto started = std::make_shared<Engine>(std::move(custom_schemes));
    const auto arguments = chromium_arguments(
        switches, profile, cef_cpp::to_utf8(&settings.user_agent), cef_cpp::to_utf8(&settings.locale),
        settings.remote_debugging_port, ::geteuid() == 0);
    if (!started->start(arguments, profile + "/chromium.log")) {
        // Stopping comes before the removal, because a Chromium that was started but did not
        // answer may still be writing to the profile.
        started->stop();
        if (!to_remove.empty()) {
            std::filesystem::remove_all(to_remove, ignored);
        }
        return false;
    }
    // Published only after Chromium has answered, so running_engine() does not return an engine
    // that is still starting.
    std::lock_guard lock(g_engine_mutex);
    g_engine = std::move(started);
    g_profile_to_remove = std::move(to_remove);
    return true;
}

// Takes both globals under the lock but stops the engine outside it: stopping can wait for
// seconds, and a thread that calls running_engine() meanwhile would be blocked. A second call
// finds both empty and does nothing.
void stop() {
    std::shared_ptr<Engine> stopping;
    std::string to_remove;
    {
        std::lock_guard lock(g_engine_mutex);
        stopping = std::exchange(g_engine, nullptr);
        to_remove = std::exchange(g_profile_to_remove, {});
    }
    if (stopping) {
        stopping->stop();
    }
    if (!to_remove.empty()) {
        std::error_code ignored;
        // The temporary profile goes last, once the process that used it has been stopped.
        std::filesystem::remove_all(to_remove, ignored);
    }
}

// Opens a target for the new browser; a browser whose target cannot be
// opened is reported created and then closed.
void create_browser(const StatePtr& state, std::function<void()> report_created) {
    if (auto running = running_engine()) {
        running->create(state, std::move(report_created));
    }
}

// The target reports its own first commit.
void browser_created(const StatePtr& state, bool /*first_page*/) {
    query_view_on_ui(state);
    if (auto running = running_engine()) {
        running->created(state);
    }
}

void load_url(const StatePtr& state, const std::string& url) {
    if (auto running = running_engine()) {
        running->navigate(state, url);
    }
}

// The capture is tried first and does not depend on a running engine. Code it takes is not
// evaluated in the current page as well.
void execute_script(const StatePtr& state, const std::string& code) {
    if (capture_document_script(state, code)) {
        return;
    }
    if (auto running = running_engine()) {
        running->evaluate(state, code);
    }
}

// Without a running engine the change is dropped here; nothing is remembered for a later start.
void resized(const StatePtr& state) {
    if (auto running = running_engine()) {
        running->resized(state);
    }
}

void set_hidden(const StatePtr& state, bool hidden) {
    if (auto running = running_engine()) {
        running->hide(state, hidden);
    }
}

void set_frame_rate(const StatePtr& state, int rate) {
    if (auto running = running_engine()) {
        running->frame_rate(state, rate);
    }
}

// The program's keyboard handler sees the key on the UI thread before the page does, and a
// non-zero answer from it keeps the key from the page. The early check merely saves posting a task
// that would have nothing to do.
void send_key(const StatePtr& state, const cef_key_event_t& event) {
    if (!running_engine()) {
        return;
    }
    // The event is copied into the task, since the caller's reference may be gone when it runs.
    Runtime::the().post(TID_UI, [state, event] {
        auto keyboard = client_handler(state, &cef_client_t::get_keyboard_handler);
        // Receives what the handler writes through its last parameter; the value is not used
        // afterwards.
        int shortcut = 0;
        if (keyboard && keyboard->on_pre_key_event != nullptr &&
            keyboard->on_pre_key_event(keyboard.get(), make_browser(state, PID_BROWSER), &event,
                                       nullptr, &shortcut) != 0) {
            return;
        }
        // Looked up after the handler has run, as the engine may have been stopped since the task
        // was posted.
        if (auto running = running_engine()) {
            running->input(state, "Input.dispatchKeyEvent", key_params(event));
        }
    });
}

// The parameters are built on the calling thread, so `event` need not outlive the call. The check
// here avoids that work without an engine, and input_on_ui checks again when the task runs.
void send_mouse_click(const StatePtr& state, const cef_mouse_event_t& event,
                      cef_mouse_button_type_t button, bool up, int click_count) {
    if (running_engine()) {
        input_on_ui(state, "Input.dispatchMouseEvent", mouse_click_params(event, button, up, click_count));
    }
}

void send_mouse_move(const StatePtr& state, const cef_mouse_event_t& event) {
    if (running_engine()) {
        input_on_ui(state, "Input.dispatchMouseEvent", mouse_move_params(event));
    }
}

void send_mouse_wheel(const StatePtr& state, const cef_mouse_event_t& event, int delta_x,
                      int delta_y) {
    if (running_engine()) {
        input_on_ui(state, "Input.dispatchMouseEvent", mouse_wheel_params(event, delta_x, delta_y));
    }
}

// Posted to the UI thread like the mouse and key input, so a change of focus does not bypass input
// already queued there. The emulation makes the page act as focused although no real window has
// the focus.
void set_focus(const StatePtr& state, bool focus) {
    if (running_engine()) {
        input_on_ui(state, "Emulation.setFocusEmulationEnabled", {{"enabled", focus}});
    }
}

void browser_closed(const StatePtr& state) {
    if (auto running = running_engine()) {
        running->closed(state);
    }
}

}  // namespace

// False while Chromium is still starting, and again as soon as stop() has taken the engine, even
// before the process has ended.
bool engine_active() { return running_engine() != nullptr; }

// -1 stands for no engine. The local pointer keeps the engine alive while its process id is read.
pid_t engine_process_id() {
    const auto running = running_engine();
    return running ? running->pid() : -1;
}

}  // namespace cef_runtime::chromium

namespace cef_runtime {

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. Its `note` entry is null, so it has to be tested before it is called.
const EngineTable& chromium_engine() {
    using namespace chromium;
    static const EngineTable table{
        .start = &start,
        .stop = &stop,
        .create_browser = &create_browser,
        .browser_created = &browser_created,
        .load_url = &load_url,
        .execute_script = &execute_script,
        .resized = &resized,
        .set_hidden = &set_hidden,
        .set_frame_rate = &set_frame_rate,
        .send_key = &send_key,
        .send_mouse_click = &send_mouse_click,
        .send_mouse_move = &send_mouse_move,
        .send_mouse_wheel = &send_mouse_wheel,
        .set_focus = &set_focus,
        .browser_closed = &browser_closed,
        .note = nullptr,
    };
    return table;
}

}  // namespace cef_runtime
