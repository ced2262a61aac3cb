// What a target's page reports, carried to the program: its document
// commits, loads and load errors, console lines, windows it opens, and the
// custom-scheme requests it makes, served by the program's factories.
#include <map>
#include <memory>

#include "cef/src/chromium/base64.h"
#include "cef/src/chromium/console_message.h"
#include "cef/src/chromium/engine_core.h"
#include "cef/src/runtime/runtime.h"
#include "cef/src/runtime/scheme_serving.h"
#include "cef/src/runtime/ui_report.h"

namespace cef_runtime::chromium {

using nlohmann::json;

namespace {

// 65536 bytes, the buffer size on_request hands to serve_on_io.
constexpr int kResourceBuffer = 64 * 1024;

// Chromium's names of common network failures, with their numbers.
cef_errorcode_t error_code_of(const std::string& text) {
    // Built on the first call and shared by later ones. The lookup needs the whole name, "net::"
    // included.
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
    // A name outside the table becomes ERR_FAILED; report_load_error still hands the program the
    // original text beside the number, so the exact cause is not lost.
    return found != codes.end() ? found->second : ERR_FAILED;
}

}  // namespace

void Engine::on_frame_navigated(const StatePtr& state, const json& params) {
    const json& frame = params.value("frame", json::object());
    // Only a subframe has a parentId. Its commits must not replace the browser's URL or use up the
    // program's pending navigation.
    if (frame.contains("parentId")) {
        return;
    }
    const std::string url = m_mapping.to_program(frame.value("url", ""));
    {
        // The URL is read on other threads too, so it changes only under the state's own lock,
        // which is let go before take_embedder_commit is called.
        std::lock_guard lock(state->mutex);
        state->url = url;
    }
    // Decided here, while the commit is being handled, and not in the posted task: by the time
    // TID_UI runs that, a later navigation may be pending. A commit that is not the program's own
    // counts as a link.
    const cef_transition_type_t transition =
        take_embedder_commit(state->id, frame.value("loaderId", "")) ? kEmbedderNavigation : TT_LINK;
    Runtime::the().post(TID_UI, [state, transition] { report_load_start(state, transition); });
}

void Engine::on_response(const StatePtr& state, const json& params) {
    if (params.value("type", "") != "Document") {
        return;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_targets.find(state->id);
    // An iframe's document also arrives with type Document. The main frame has the same id as its
    // target, so this comparison keeps an iframe's status from overwriting the page's.
    if (found != m_targets.end() && params.value("frameId", "") == found->second.target_id) {
        // Kept until on_load_end reports it: a main document answered with 404 gives the program's
        // on_load_end 404. A response without a status stores 0.
        found->second.document_status =
            params.value("response", json::object()).value("status", 0);
    }
}

void Engine::on_load_end(const StatePtr& state, const std::string& session) {
    int status = 0;
    std::uint64_t serial = 0;
    {
        // Both values are copied out so that m_mutex is free again before any work is posted. If
        // the target is already gone they stay 0, and the load end is still reported.
        std::lock_guard lock(m_mutex);
        const auto found = m_targets.find(state->id);
        if (found != m_targets.end()) {
            status = found->second.document_status;
            // The frame count at the moment of loading, which travels with the delayed settle call
            // as its point of comparison.
            serial = found->second.pacing.frames;
        }
    }
    // A page that is still once loaded may have drawn its last change
    // between two frames.
    m_worker.post([this, state, session, serial] { settle(state, session, serial); },
                  kSettleDelay.count());
    report_on_ui(state, &cef_client_t::get_load_handler,
                 [status](cef_load_handler_t& load, const StatePtr& loaded) {
                     if (load.on_load_end != nullptr) {
                         load.on_load_end(&load, make_browser(loaded, PID_BROWSER),
                                          make_frame(loaded, PID_BROWSER), status);
                     }
                 });
}

void Engine::report_load_error(const StatePtr& state, const std::string& url,
                               const std::string& error) {
    // The strings are captured by value because the handler is called later, on TID_UI. The URL
    // goes out as it came in: unlike in on_console, no mapping is applied here.
    report_on_ui(state, &cef_client_t::get_load_handler,
                 [url, error](cef_load_handler_t& load, const StatePtr& failed) {
                     if (load.on_load_error != nullptr) {
                         // The temporary strings live until this call returns, so the handler may
                         // use their pointers only during the call.
                         load.on_load_error(&load, make_browser(failed, PID_BROWSER),
                                            make_frame(failed, PID_BROWSER), error_code_of(error),
                                            cef_cpp::String(error).get(), cef_cpp::String(url).get());
                     }
                 });
}

void Engine::on_console(const StatePtr& state, const json& params) {
    ConsoleMessage message = console_message(params);
    // The page knows its scripts by Chromium's form of the URL; the program must see the form it
    // loaded.
    message.url = m_mapping.to_program(message.url);
    report_on_ui(state, &cef_client_t::get_display_handler,
                 [message](cef_display_handler_t& display, const StatePtr& page) {
                     if (display.on_console_message != nullptr) {
                         display.on_console_message(&display, make_browser(page, PID_BROWSER), message.level,
                                                    cef_cpp::String(message.text).get(),
                                                    cef_cpp::String(message.url).get(), message.line);
                     }
                 });
}

void Engine::on_request(const StatePtr& state, const std::string& session, const json& params) {
    const std::string request_id = params.value("requestId", "");
    const std::string url =
        m_mapping.to_program(params.value("request", json::object()).value("url", ""));
    // Serving happens on TID_IO, so the DevTools reader that delivers the events is not held up by
    // a slow factory. Everything the task needs is captured by value, since params belongs to the
    // caller.
    Runtime::the().post(TID_IO, [this, state, session, request_id, url] {
        const FetchResult result = serve_on_io(url, kResourceBuffer, state);
        // Chromium holds an intercepted request until it gets an answer, so an unserved one is
        // failed explicitly; otherwise the page would wait on it.
        if (!result.served) {
            m_connection->send("Fetch.failRequest",
                               {{"requestId", request_id}, {"errorReason", "Failed"}}, session, {});
            return;
        }
        std::string type = result.mime_type.empty() ? "application/octet-stream" : result.mime_type;
        // The charset joins the type in one header value: "text/html" with "utf-8" becomes
        // "text/html; charset=utf-8".
        if (!result.charset.empty()) {
            type += "; charset=" + result.charset;
        }
        // A status of 0 or less means none was set and is sent as 200. The body is base64 because
        // the protocol carries it inside JSON, and Content-Type is the only header sent along.
        m_connection->send("Fetch.fulfillRequest",
                           {{"requestId", request_id},
                            {"responseCode", result.status > 0 ? result.status : 200},
                            {"responseHeaders",
                             json::array({{{"name", "Content-Type"}, {"value", type}}})},
                            {"body", base64_encode(result.body)}},
                           session, {});
    });
}

// A page of ours opened a window: the program hears of it and decides
// where the URL goes; the engine never keeps such a window.
void Engine::on_window_open(const StatePtr& state, const json& params) {
    const std::string url = m_mapping.to_program(params.value("url", ""));
    const std::string name = params.value("windowName", "");
    const bool gesture = params.value("userGesture", false);
    // A window asked for with a size or as a popup; links and plain
    // window.open calls would be tabs in a desktop browser.
    bool features = false;
    // One matching entry is enough: "width=400" marks a popup, while "left=10" alone does not. An
    // entry that is not a string is read as empty text and matches nothing.
    for (const json& feature : params.value("windowFeatures", json::array())) {
        const std::string text = feature.is_string() ? feature.get<std::string>() : "";
        features = features || text.starts_with("width") || text.starts_with("height") ||
                   text.starts_with("popup");
    }
    report_on_ui(state, &cef_client_t::get_life_span_handler,
                 [url, name, gesture, features](cef_life_span_handler_t& life_span,
                                                const StatePtr& opener) {
                     if (life_span.on_before_popup == nullptr) {
                         return;
                     }
                     // These structures and pointers exist only to give the callback valid
                     // arguments to read and fill in; each size field tells the program which
                     // layout it was handed.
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
                     // The return value is not used: no window is created here whether the program
                     // allows or cancels the popup. The URL passed to this call is how the program
                     // learns what to open.
                     life_span.on_before_popup(
                         &life_span, make_browser(opener, PID_BROWSER), make_frame(opener, PID_BROWSER),
                         0, cef_cpp::String(url).get(), cef_cpp::String(name).get(),
                         features ? CEF_WOD_NEW_POPUP : CEF_WOD_NEW_FOREGROUND_TAB, gesture ? 1 : 0,
                         &popup_features, &window, &client, &settings, &extra, &no_javascript_access);
                     // The program may have stored objects of its own through these two pointers.
                     // No browser takes them over, so their references are dropped here.
                     cef_cpp::release(client);
                     cef_cpp::release(extra);
                 });
}

}  // namespace cef_runtime::chromium
