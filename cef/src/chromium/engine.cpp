#include "cef/src/chromium/engine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/chromium_process.h"
#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/dom_keys.h"
#include "cef/src/chromium/page_signals.h"
#include "cef/src/chromium/png_frame.h"
#include "cef/src/chromium/renderer_side.h"
#include "cef/src/chromium/url_mapping.h"
#include "cef/src/engine_choice.h"
#include "cef/src/runtime.h"
#include "cef/src/scheme_serving.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Not a thread of the API: the engine's own worker, where target set-up
// waits for replies and frames are decoded: the one value past the API's
// thread ids.
constexpr auto kEngineThread = TID_NUM_VALUES;
constexpr int kResourceBuffer = 64 * 1024;

// The switches that only make sense for a browser with windows of its own.
bool dropped_when_headless(const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    return name == "ozone-platform" || name == "single-process";
}

std::string switch_value(const std::string& entry) {
    const std::size_t equals = entry.find('=');
    return equals == std::string::npos ? "" : entry.substr(equals + 1);
}

struct Target {
    std::string target_id;
    std::string session;
    int document_status = 0;
    int frame_rate = 30;
    bool hidden = false;
    bool screencasting = false;
    bool closing = false;
    bool reloaded_after_crash = false;
    int device_width = 0;
    int device_height = 0;
    // A settling screenshot is on its way. Chromium puts back, once it has
    // taken one, the device metrics it found when it began: a size sent in
    // between (resized_while_capturing) is undone and is sent again when the
    // screenshot is answered. It is not held back until then: the screenshot
    // may wait for a frame that only the new size brings.
    bool capturing = false;
    bool resized_while_capturing = false;
    std::uint64_t frames = 0;  // screencast frames received so far
    Clock::time_point last_paint;  // of the last screencast frame painted
    // The program's navigation until its document commits: Chromium's loader
    // for it once named ("" before); none when the next commit is the page's.
    std::optional<std::string> embedder_loader;
};

// The screencast drops a change that happens while a frame waits for its
// acknowledgement; a page that then stays still would show the old frame for
// good. So once frames stop for this long, one screenshot settles the view.
constexpr std::chrono::milliseconds kSettleDelay{250};

// Chromium's names of common network failures, with their numbers.
cef_errorcode_t error_code_of(const std::string& text) {
    static const std::map<std::string, cef_errorcode_t> codes{
        {"net::ERR_FAILED", ERR_FAILED},
        {"net::ERR_ABORTED", ERR_ABORTED},
        {"net::ERR_TIMED_OUT", ERR_TIMED_OUT},
        {"net::ERR_FILE_NOT_FOUND", ERR_FILE_NOT_FOUND},
        {"net::ERR_CONNECTION_RESET", ERR_CONNECTION_RESET},
        {"net::ERR_CONNECTION_REFUSED", ERR_CONNECTION_REFUSED},
        {"net::ERR_NAME_NOT_RESOLVED", ERR_NAME_NOT_RESOLVED},
        {"net::ERR_ADDRESS_UNREACHABLE", ERR_ADDRESS_UNREACHABLE},
        {"net::ERR_INVALID_URL", ERR_INVALID_URL},
        {"net::ERR_UNKNOWN_URL_SCHEME", ERR_UNKNOWN_URL_SCHEME},
    };
    const auto found = codes.find(text);
    return found != codes.end() ? found->second : ERR_FAILED;
}

cef_log_severity_t severity_of(const std::string& type) {
    if (type == "debug") {
        return LOGSEVERITY_VERBOSE;
    }
    if (type == "warning") {
        return LOGSEVERITY_WARNING;
    }
    if (type == "error" || type == "assert") {
        return LOGSEVERITY_ERROR;
    }
    return LOGSEVERITY_INFO;
}

// DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int modifiers_of(uint32_t flags) {
    int modifiers = 0;
    if ((flags & EVENTFLAG_ALT_DOWN) != 0) {
        modifiers |= 1;
    }
    if ((flags & EVENTFLAG_CONTROL_DOWN) != 0) {
        modifiers |= 2;
    }
    if ((flags & EVENTFLAG_COMMAND_DOWN) != 0) {
        modifiers |= 4;
    }
    if ((flags & EVENTFLAG_SHIFT_DOWN) != 0) {
        modifiers |= 8;
    }
    return modifiers;
}

json key_params(const cef_key_event_t& event) {
    static const char* const kTypes[] = {"rawKeyDown", "keyDown", "keyUp", "char"};
    const auto type = static_cast<std::size_t>(event.type);
    json params{{"type", type < 4 ? kTypes[type] : "keyDown"},
                {"modifiers", modifiers_of(event.modifiers)},
                {"windowsVirtualKeyCode", event.windows_key_code},
                {"nativeVirtualKeyCode", event.native_key_code}};
    const DomKey names = dom_key(event.windows_key_code, (event.modifiers & EVENTFLAG_SHIFT_DOWN) != 0);
    if (event.type == KEYEVENT_CHAR && event.character != 0) {
        cef_string_utf8_t text{};
        cef_string_utf16_to_utf8(&event.character, 1, &text);
        params["text"] = std::string(text.str != nullptr ? text.str : "", text.length);
        params["unmodifiedText"] = params["text"];
        params["key"] = params["text"];
        cef_string_utf8_clear(&text);
    } else if (!names.key.empty()) {
        params["key"] = names.key;
    }
    if (!names.code.empty()) {
        params["code"] = names.code;
    }
    return params;
}

json mouse_params(const char* type, const cef_mouse_event_t& event) {
    return {{"type", type}, {"x", event.x}, {"y", event.y}, {"modifiers", modifiers_of(event.modifiers)}};
}

std::string console_text(const json& args) {
    std::string text;
    for (const json& arg : args) {
        if (!text.empty()) {
            text += ' ';
        }
        const auto value = arg.find("value");
        if (value != arg.end()) {
            text += value->is_string() ? value->get<std::string>() : value->dump();
        } else {
            text += arg.value("description", arg.value("type", std::string()));
        }
    }
    return text;
}

class Engine {
public:
    explicit Engine(std::vector<std::string> schemes) : m_mapping(std::move(schemes)) {}

    bool start(const std::vector<std::string>& arguments, const std::string& log_path) {
        if (!m_process.start(kChromiumPath, arguments, log_path)) {
            return false;
        }
        const int pipe = m_process.take_pipe();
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

    void stop() {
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

    pid_t pid() const { return m_process.pid(); }

    void create(const StatePtr& state, std::function<void()> report) {
        m_worker.post(
            [this, state, report = std::move(report)] {
                if (!open_target(state)) {
                    report();
                    Runtime::the().post(TID_UI, [state] { close_on_ui(state, true); });
                    return;
                }
                std::string url;
                {
                    std::lock_guard lock(state->mutex);
                    url = state->record.url;
                }
                report();
                navigate(state, url);
            },
            0);
    }

    void created(const StatePtr& state) { resized(state); }

    void navigate(const StatePtr& state, const std::string& url) {
        const std::string session = session_of(state->id);
        if (session.empty() || url.empty()) {
            return;
        }
        note_embedder_loader(state->id, "");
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
                                   Runtime::the().post(TID_UI, [state, url, error] {
                                       report_load_error(state, url, error);
                                   });
                               }
                           });
    }

    // `loader` "" while the program's navigation is being started, else the
    // loader it got; a null loader once it turned out to commit nothing.
    void note_embedder_loader(int id, std::optional<std::string> loader) {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(id);
        if (found != m_targets.end()) {
            found->second.embedder_loader = std::move(loader);
        }
    }

    // Whether the main frame's document that committed with `loader` is the
    // one the program navigated to (its server redirects included).
    bool take_embedder_commit(int id, const std::string& loader) {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(id);
        if (found == m_targets.end() || !found->second.embedder_loader) {
            return false;
        }
        std::optional<std::string>& pending = found->second.embedder_loader;
        if (!pending->empty() && *pending != loader) {
            return false;
        }
        pending.reset();
        return true;
    }

    void evaluate(const StatePtr& state, const std::string& code) {
        const std::string session = session_of(state->id);
        if (!session.empty()) {
            m_connection->send("Runtime.evaluate", {{"expression", code}}, session, {});
        }
    }

    void resized(const StatePtr& state) {
        cef_rect_t view{};
        float scale = 1.0F;
        {
            std::lock_guard lock(state->mutex);
            view = state->record.view_rect;
            scale = state->record.device_scale_factor > 0 ? state->record.device_scale_factor : 1.0F;
        }
        if (view.width < 1 || view.height < 1) {
            return;
        }
        const int device_width = static_cast<int>(static_cast<float>(view.width) * scale + 0.5F);
        const int device_height = static_cast<int>(static_cast<float>(view.height) * scale + 0.5F);
        std::string session;
        bool hidden = false;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end() || found->second.closing) {
                return;
            }
            Target& target = found->second;
            if (target.device_width == device_width && target.device_height == device_height &&
                target.screencasting) {
                return;
            }
            target.device_width = device_width;
            target.device_height = device_height;
            target.resized_while_capturing = target.capturing;
            session = target.session;
            hidden = target.hidden;
        }
        m_connection->send("Emulation.setDeviceMetricsOverride",
                           {{"width", view.width},
                            {"height", view.height},
                            {"deviceScaleFactor", scale},
                            {"mobile", false}},
                           session, {});
        if (!hidden) {
            start_screencast(state->id, session, device_width, device_height);
        }
    }

    void hide(const StatePtr& state, bool hidden) {
        std::string session;
        int width = 0;
        int height = 0;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end() || found->second.hidden == hidden) {
                return;
            }
            found->second.hidden = hidden;
            session = found->second.session;
            width = found->second.device_width;
            height = found->second.device_height;
            if (hidden) {
                found->second.screencasting = false;
            }
        }
        if (hidden) {
            m_connection->send("Page.stopScreencast", json::object(), session, {});
        } else if (width > 0 && height > 0) {
            start_screencast(state->id, session, width, height);
        }
    }

    // UI: input leaves in the order the program sent it.
    void input(const StatePtr& state, const std::string& method, json params) {
        const std::string session = session_of(state->id);
        if (!session.empty()) {
            m_connection->send(method, std::move(params), session, {});
        }
    }

    void frame_rate(const StatePtr& state, int rate) {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found != m_targets.end()) {
            found->second.frame_rate = rate < 1 ? 1 : rate;
        }
    }

    void closed(const StatePtr& state) {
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

private:
    bool open_target(const StatePtr& state) {
        std::uint32_t background = 0;
        int rate = 30;
        {
            std::lock_guard lock(state->mutex);
            background = state->record.background_color;
            rate = state->record.frame_rate;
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
            m_connection->send("Target.closeTarget", {{"targetId", target_id}}, "", {});
            return false;
        }
        {
            std::lock_guard lock(m_mutex);
            Target& target = m_targets[state->id];
            target.target_id = target_id;
            target.session = session;
            target.frame_rate = rate;
            m_sessions[session] = state->id;
        }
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
        return m_renderer.attach(state, m_connection, target_id, session);
    }

    void start_screencast(int id, const std::string& session, int width, int height) {
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(id);
            if (found == m_targets.end()) {
                return;
            }
            found->second.screencasting = true;
        }
        // Restarting picks up a new size.
        m_connection->send("Page.stopScreencast", json::object(), session, {});
        m_connection->send("Page.startScreencast",
                           {{"format", "png"},
                            {"maxWidth", width},
                            {"maxHeight", height},
                            {"everyNthFrame", 1}},
                           session, {});
    }

    std::string session_of(int id) const {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(id);
        return found != m_targets.end() && !found->second.closing ? found->second.session : "";
    }

    // The open browser behind a session, or null.
    StatePtr browser_of(const std::string& session) const {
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

    void on_event(const std::string& method, const json& params, const std::string& session) {
        if (method == "Target.targetDestroyed" || method == "Target.detachedFromTarget") {
            on_target_gone(params.value("targetId", ""), params.value("sessionId", ""));
            return;
        }
        if (method == "Target.targetCreated") {
            close_if_popup(params.value("targetInfo", json::object()));
            return;
        }
        StatePtr state = browser_of(session);
        if (!state) {
            return;
        }
        if (method == "Page.screencastFrame") {
            on_frame(state, session, params);
        } else if (method == "Network.responseReceived") {
            on_response(state, params);
        } else if (method == "Page.frameNavigated") {
            const json& frame = params.value("frame", json::object());
            if (!frame.contains("parentId")) {
                const std::string url = m_mapping.to_program(frame.value("url", ""));
                {
                    std::lock_guard lock(state->mutex);
                    state->record.url = url;
                }
                const cef_transition_type_t transition =
                    take_embedder_commit(state->id, frame.value("loaderId", ""))
                        ? kEmbedderNavigation
                        : TT_LINK;
                Runtime::the().post(TID_UI,
                                    [state, transition] { report_load_start(state, transition); });
            }
        } else if (method == "Page.loadEventFired") {
            on_load_end(state, session);
        } else if (method == "Runtime.consoleAPICalled") {
            on_console(state, params);
        } else if (method == "Fetch.requestPaused") {
            on_request(state, session, params);
        } else if (method == "Page.windowOpen") {
            on_window_open(state, params);
        } else if (method == "Runtime.bindingCalled" && params.value("name", "") == kSignalBinding) {
            m_signals.on_binding(*m_connection, state, session, params);
        } else if (method == "Runtime.bindingCalled" ||
                   method == "Runtime.executionContextCreated" ||
                   method == "Runtime.executionContextDestroyed" ||
                   method == "Runtime.executionContextsCleared") {
            m_renderer.on_event(state, method, params);
        } else if (method == "Inspector.targetCrashed") {
            on_crash(state, session);
        }
    }

    void on_frame(const StatePtr& state, const std::string& session, const json& params) {
        auto data = std::make_shared<std::string>(params.value("data", ""));
        std::uint64_t serial = 0;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end()) {
                return;
            }
            serial = ++found->second.frames;
        }
        // Acknowledged at once: Chromium draws and encodes the next frame
        // while this one is decoded. The browser's frame rate is kept by
        // painting no more often than it allows; a frame left out for that,
        // or overtaken by a newer one, is made good by the newest frame or by
        // the settling screenshot.
        m_connection->send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}},
                           session, {});
        m_worker.post(
            [this, state, session, data, serial] {
                const std::optional<std::chrono::milliseconds> interval = paint_due(state, serial);
                if (!interval) {
                    return;
                }
                if (interval->count() == 0 && deliver_png(state, *data) == 0) {
                    return;
                }
                m_worker.post([this, state, session, serial] { settle(state, session, serial); },
                              (*interval + kSettleDelay).count());
            },
            0);
    }

    // Engine worker: for frame `serial`, none when it is stale or its browser
    // gone; else how long until the browser's rate allows the next paint (0:
    // paint it now, and the clock starts again).
    std::optional<std::chrono::milliseconds> paint_due(const StatePtr& state, std::uint64_t serial) {
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found == m_targets.end() || found->second.frames != serial) {
            return std::nullopt;
        }
        Target& target = found->second;
        const auto now = Clock::now();
        const auto next = target.last_paint + std::chrono::milliseconds(1000 / target.frame_rate);
        if (now < next) {
            return std::chrono::ceil<std::chrono::milliseconds>(next - now);
        }
        target.last_paint = now;
        return std::chrono::milliseconds(0);
    }

    // Engine worker: decodes a PNG and paints it; returns the browser's frame
    // rate, or 0 when the browser is gone.
    int deliver_png(const StatePtr& state, const std::string& base64) {
        int rate = 30;
        int width = 0;
        int height = 0;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end()) {
                return 0;
            }
            rate = found->second.frame_rate;
            width = found->second.device_width;
            height = found->second.device_height;
        }
        const auto bytes = base64_decode(base64);
        auto frame = bytes ? decode_png(*bytes) : std::nullopt;
        if (frame && width > frame->width && height > frame->height) {
            frame = stretch(*frame, width, height);
        }
        if (frame) {
            auto shared = std::make_shared<BgraFrame>(std::move(*frame));
            Runtime::the().post(TID_UI, [state, shared] { paint(state, *shared); });
        }
        return rate;
    }

    // Engine worker: no frame came since frame `serial`: paint what the page
    // shows now.
    void settle(const StatePtr& state, const std::string& session, std::uint64_t serial) {
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end() || found->second.frames != serial ||
                !found->second.screencasting || found->second.hidden || found->second.capturing) {
                return;
            }
            found->second.capturing = true;
        }
        m_connection->send("Page.captureScreenshot", {{"format", "png"}}, session,
                           [this, state, serial](CommandResult result) {
                               bool resize = false;
                               {
                                   std::lock_guard lock(m_mutex);
                                   const auto found = m_targets.find(state->id);
                                   if (found != m_targets.end()) {
                                       found->second.capturing = false;
                                       resize = std::exchange(found->second.resized_while_capturing, false);
                                       if (resize) {
                                           // Sent again even though it is the same.
                                           found->second.device_width = 0;
                                           found->second.device_height = 0;
                                       }
                                   }
                               }
                               if (resize) {
                                   Runtime::the().post(TID_UI, [state] { chromium::resized(state); });
                               }
                               if (!result.ok) {
                                   return;
                               }
                               auto data = std::make_shared<std::string>(
                                   result.result.value("data", ""));
                               m_worker.post(
                                   [this, state, data, serial] {
                                       // A screencast frame that came meanwhile is newer.
                                       {
                                           std::lock_guard lock(m_mutex);
                                           const auto found = m_targets.find(state->id);
                                           if (found == m_targets.end() ||
                                               found->second.frames != serial) {
                                               return;
                                           }
                                       }
                                       deliver_png(state, *data);
                                   },
                                   0);
                           });
    }

    void on_response(const StatePtr& state, const json& params) {
        if (params.value("type", "") != "Document") {
            return;
        }
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found != m_targets.end() && params.value("frameId", "") == found->second.target_id) {
            found->second.document_status =
                params.value("response", json::object()).value("status", 0);
        }
    }

    void on_load_end(const StatePtr& state, const std::string& session) {
        int status = 0;
        std::uint64_t serial = 0;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found != m_targets.end()) {
                status = found->second.document_status;
                serial = found->second.frames;
            }
        }
        // A page that is still once loaded may have drawn its last change
        // between two frames.
        m_worker.post([this, state, session, serial] { settle(state, session, serial); },
                      kSettleDelay.count());
        Runtime::the().post(TID_UI, [state, status] {
            auto load = client_handler(state, &cef_client_t::get_load_handler);
            if (load && load->on_load_end != nullptr && !is_closed(state)) {
                load->on_load_end(load.get(), make_browser(state, PID_BROWSER),
                                  make_frame(state, PID_BROWSER), status);
            }
        });
    }

    void on_console(const StatePtr& state, const json& params) {
        const std::string message = console_text(params.value("args", json::array()));
        const cef_log_severity_t level = severity_of(params.value("type", "log"));
        std::string source;
        int line = 0;
        const json frames =
            params.value("stackTrace", json::object()).value("callFrames", json::array());
        if (!frames.empty()) {
            source = m_mapping.to_program(frames[0].value("url", ""));
            line = frames[0].value("lineNumber", 0) + 1;
        }
        Runtime::the().post(TID_UI, [state, message, level, source, line] {
            auto display = client_handler(state, &cef_client_t::get_display_handler);
            if (display && display->on_console_message != nullptr && !is_closed(state)) {
                display->on_console_message(display.get(), make_browser(state, PID_BROWSER), level,
                                            cef_cpp::String(message).get(),
                                            cef_cpp::String(source).get(), line);
            }
        });
    }

    void on_request(const StatePtr& state, const std::string& session, const json& params) {
        const std::string request_id = params.value("requestId", "");
        const std::string url =
            m_mapping.to_program(params.value("request", json::object()).value("url", ""));
        Runtime::the().post(TID_IO, [this, state, session, request_id, url] {
            const cef_sim::FetchResult result = serve_on_io(url, kResourceBuffer, state);
            if (!result.served) {
                m_connection->send("Fetch.failRequest",
                                   {{"requestId", request_id}, {"errorReason", "Failed"}}, session,
                                   {});
                return;
            }
            std::string type = result.mime_type.empty() ? "application/octet-stream" : result.mime_type;
            if (!result.charset.empty()) {
                type += "; charset=" + result.charset;
            }
            m_connection->send("Fetch.fulfillRequest",
                               {{"requestId", request_id},
                                {"responseCode", result.status > 0 ? result.status : 200},
                                {"responseHeaders", json::array({{{"name", "Content-Type"},
                                                                  {"value", type}}})},
                                {"body", base64_encode(result.body)}},
                               session, {});
        });
    }

    // A page of ours opened a window: the program hears of it and decides
    // where the URL goes; the engine never keeps such a window.
    void on_window_open(const StatePtr& state, const json& params) {
        const std::string url = m_mapping.to_program(params.value("url", ""));
        const std::string name = params.value("windowName", "");
        const bool gesture = params.value("userGesture", false);
        // A window asked for with a size or as a popup; links and plain
        // window.open calls would be tabs in a desktop browser.
        bool features = false;
        for (const json& feature : params.value("windowFeatures", json::array())) {
            const std::string text = feature.is_string() ? feature.get<std::string>() : "";
            features = features || text.starts_with("width") || text.starts_with("height") ||
                       text.starts_with("popup");
        }
        Runtime::the().post(TID_UI, [state, url, name, gesture, features] {
            auto life_span = client_handler(state, &cef_client_t::get_life_span_handler);
            if (!life_span || life_span->on_before_popup == nullptr || is_closed(state)) {
                return;
            }
            cef_popup_features_t popup_features{};
            popup_features.size = sizeof(popup_features);
            cef_window_info_t window{};
            window.size = sizeof(window);
            window.windowless_rendering_enabled = 1;
            cef_browser_settings_t settings{};
            settings.size = sizeof(settings);
            cef_client_t* client = nullptr;
            cef_dictionary_value_t* extra = nullptr;
            int no_javascript_access = 0;
            life_span->on_before_popup(
                life_span.get(), make_browser(state, PID_BROWSER), make_frame(state, PID_BROWSER),
                0, cef_cpp::String(url).get(), cef_cpp::String(name).get(),
                features ? CEF_WOD_NEW_POPUP : CEF_WOD_NEW_FOREGROUND_TAB, gesture ? 1 : 0,
                &popup_features, &window, &client, &settings, &extra, &no_javascript_access);
            cef_cpp::release(client);
            cef_cpp::release(extra);
        });
    }

    void close_if_popup(const json& info) {
        const std::string opener = info.value("openerId", "");
        if (opener.empty() || info.value("type", "") != "page") {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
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
    void on_crash(const StatePtr& state, const std::string& session) {
        bool reload = false;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end() || found->second.closing) {
                return;
            }
            reload = !std::exchange(found->second.reloaded_after_crash, true);
            // The new renderer starts without a screencast.
            found->second.screencasting = false;
        }
        if (!reload) {
            std::fprintf(stderr, "[cef] the page of browser %d crashed again; its browser closes\n", state->id);
            close_from_engine(state);
            return;
        }
        std::fprintf(stderr, "[cef] the page of browser %d crashed; loading it again\n", state->id);
        m_connection->send("Page.reload", json::object(), session, {});
        resized(state);
    }

    void on_target_gone(const std::string& target_id, const std::string& session) {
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
    void close_from_engine(const StatePtr& state) {
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_targets.find(state->id);
            if (found == m_targets.end() || found->second.closing) {
                return;
            }
            found->second.closing = true;
        }
        Runtime::the().post(TID_UI, [state] { close_on_ui(state, true); });
    }

    void on_closed() {
        if (!m_stopping) {
            std::fprintf(stderr, "[cef] Chromium ended unexpectedly; every browser closes\n");
        }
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

    static bool is_closed(const StatePtr& state) {
        std::lock_guard lock(state->mutex);
        return state->record.closed;
    }

    static void paint(const StatePtr& state, const BgraFrame& frame) {
        auto render = client_handler(state, &cef_client_t::get_render_handler);
        if (!render || render->on_paint == nullptr || is_closed(state)) {
            return;
        }
        const cef_rect_t dirty{0, 0, frame.width, frame.height};
        render->on_paint(render.get(), make_browser(state, PID_BROWSER), PET_VIEW, 1, &dirty,
                         frame.pixels.data(), frame.width, frame.height);
    }

    static void report_load_error(const StatePtr& state, const std::string& url,
                                  const std::string& error) {
        auto load = client_handler(state, &cef_client_t::get_load_handler);
        if (load && load->on_load_error != nullptr && !is_closed(state)) {
            load->on_load_error(load.get(), make_browser(state, PID_BROWSER),
                                make_frame(state, PID_BROWSER), error_code_of(error),
                                cef_cpp::String(error).get(), cef_cpp::String(url).get());
        }
    }

    const UrlMapping m_mapping;
    PageSignals m_signals{m_mapping};  // its cursor records on TID_UI only
    ChromiumProcess m_process;                        // main thread only
    std::shared_ptr<DevToolsConnection> m_connection;  // set by start, before any other use
    TaskRunner m_worker{"cef-chromium", kEngineThread};
    RendererSide m_renderer{m_mapping};
    std::atomic<bool> m_stopping{false};  // the end of Chromium is ours

    mutable std::mutex m_mutex;  // guards m_targets and m_sessions
    std::map<int, Target> m_targets;       // by browser id
    std::map<std::string, int> m_sessions;  // session id -> browser id
};

std::mutex g_engine_mutex;  // guards g_engine and g_profile_to_remove
std::shared_ptr<Engine> g_engine;
std::string g_profile_to_remove;

std::shared_ptr<Engine> engine() {
    std::lock_guard lock(g_engine_mutex);
    return g_engine;
}

}  // namespace

std::vector<std::string> chromium_arguments(const std::vector<std::string>& switches,
                                            const std::string& profile_dir,
                                            const std::string& user_agent,
                                            const std::string& locale, int debugging_port,
                                            bool as_root) {
    std::vector<std::string> arguments;
    // Chromium keeps only the last value of a repeated switch: the program's
    // feature lists are joined into one.
    std::string disabled_features;
    for (const std::string& entry : switches) {
        if (dropped_when_headless(entry)) {
            continue;
        }
        if (entry.starts_with("disable-features=")) {
            disabled_features += (disabled_features.empty() ? "" : ",") + switch_value(entry);
            continue;
        }
        arguments.push_back("--" + entry);
    }
    // A page restored from the back-forward cache sends no load event; the
    // program hears every history move end with a load, as CEF has it.
    disabled_features += (disabled_features.empty() ? "" : ",") + std::string("BackForwardCache");
    arguments.push_back("--disable-features=" + disabled_features);
    arguments.insert(arguments.end(),
                     {"--headless", "--remote-debugging-pipe", "--user-data-dir=" + profile_dir,
                      "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--no-default-browser-check", "--disable-background-networking",
                      "--disable-component-update", "--disable-sync"});
    if (as_root) {
        // Chromium refuses to run as root with its sandbox on.
        arguments.emplace_back("--no-sandbox");
    }
    if (!user_agent.empty()) {
        arguments.push_back("--user-agent=" + user_agent);
    }
    if (!locale.empty()) {
        arguments.push_back("--lang=" + locale);
    }
    if (debugging_port > 0 && debugging_port <= 65535) {
        // Whoever reaches the port controls every page: never beyond this machine.
        arguments.push_back("--remote-debugging-address=127.0.0.1");
        arguments.push_back("--remote-debugging-port=" + std::to_string(debugging_port));
    }
    return arguments;
}

bool start_engine(const cef_settings_t& settings, const std::vector<std::string>& switches,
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
    std::string to_remove;
    const std::string root = cef_cpp::to_utf8(&settings.root_cache_path);
    if (!root.empty()) {
        profile = (std::filesystem::path(root) / "Chromium").string();
        std::filesystem::create_directories(profile, ignored);
    } else {
        // Without a cache directory the profile lives as long as the run.
        char pattern[] = "/tmp/velinor-chromium-XXXXXX";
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
        started->stop();
        if (!to_remove.empty()) {
            std::filesystem::remove_all(to_remove, ignored);
        }
        return false;
    }
    std::lock_guard lock(g_engine_mutex);
    g_engine = std::move(started);
    g_profile_to_remove = std::move(to_remove);
    return true;
}

void stop_engine() {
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
        std::filesystem::remove_all(to_remove, ignored);
    }
}

bool engine_active() { return engine() != nullptr; }

pid_t engine_process_id() {
    const auto running = engine();
    return running ? running->pid() : -1;
}

void create_browser(const StatePtr& state, std::function<void()> report_created) {
    if (auto running = engine()) {
        running->create(state, std::move(report_created));
    }
}

void browser_created(const StatePtr& state) {
    if (auto running = engine()) {
        running->created(state);
    }
}

void load_url(const StatePtr& state, const std::string& url) {
    if (auto running = engine()) {
        running->navigate(state, url);
    }
}

void execute_script(const StatePtr& state, const std::string& code) {
    if (capture_document_script(state, code)) {
        return;
    }
    if (auto running = engine()) {
        running->evaluate(state, code);
    }
}

void resized(const StatePtr& state) {
    if (auto running = engine()) {
        running->resized(state);
    }
}

void set_hidden(const StatePtr& state, bool hidden) {
    if (auto running = engine()) {
        running->hide(state, hidden);
    }
}

void set_frame_rate(const StatePtr& state, int rate) {
    if (auto running = engine()) {
        running->frame_rate(state, rate);
    }
}

void send_key(const StatePtr& state, const cef_key_event_t& event) {
    if (!engine()) {
        return;
    }
    Runtime::the().post(TID_UI, [state, event] {
        auto keyboard = client_handler(state, &cef_client_t::get_keyboard_handler);
        int shortcut = 0;
        if (keyboard && keyboard->on_pre_key_event != nullptr &&
            keyboard->on_pre_key_event(keyboard.get(), make_browser(state, PID_BROWSER), &event,
                                       nullptr, &shortcut) != 0) {
            return;
        }
        if (auto running = engine()) {
            running->input(state, "Input.dispatchKeyEvent", key_params(event));
        }
    });
}

void send_mouse_click(const StatePtr& state, const cef_mouse_event_t& event,
                      cef_mouse_button_type_t button, bool up, int click_count) {
    if (!engine()) {
        return;
    }
    static const char* const kButtons[] = {"left", "middle", "right"};
    json params = mouse_params(up ? "mouseReleased" : "mousePressed", event);
    params["button"] = kButtons[static_cast<std::size_t>(button) % 3];
    params["clickCount"] = click_count;
    Runtime::the().post(TID_UI, [state, params] {
        if (auto running = engine()) {
            running->input(state, "Input.dispatchMouseEvent", params);
        }
    });
}

void send_mouse_move(const StatePtr& state, const cef_mouse_event_t& event) {
    if (!engine()) {
        return;
    }
    Runtime::the().post(TID_UI, [state, params = mouse_params("mouseMoved", event)] {
        if (auto running = engine()) {
            running->input(state, "Input.dispatchMouseEvent", params);
        }
    });
}

void send_mouse_wheel(const StatePtr& state, const cef_mouse_event_t& event, int delta_x,
                      int delta_y) {
    if (!engine()) {
        return;
    }
    json params = mouse_params("mouseWheel", event);
    // The program counts a wheel turned away from the user as positive; the
    // page scrolls down for a positive delta.
    params["deltaX"] = -delta_x;
    params["deltaY"] = -delta_y;
    Runtime::the().post(TID_UI, [state, params] {
        if (auto running = engine()) {
            running->input(state, "Input.dispatchMouseEvent", params);
        }
    });
}

void set_focus(const StatePtr& state, bool focus) {
    if (!engine()) {
        return;
    }
    Runtime::the().post(TID_UI, [state, focus] {
        if (auto running = engine()) {
            running->input(state, "Emulation.setFocusEmulationEnabled", {{"enabled", focus}});
        }
    });
}

void browser_closed(const StatePtr& state) {
    if (auto running = engine()) {
        running->closed(state);
    }
}

}  // namespace cef_runtime::chromium
