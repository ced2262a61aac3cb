#include "cef/src/chromium/renderer_side.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <random>

#include "cef/src/chromium/document_script.h"
#include "cef/src/chromium/page_values.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;
using StatePtr = std::shared_ptr<BrowserState>;

constexpr std::chrono::seconds kAttachLimit{15};

// The scripts the program runs while its on_context_created prepares a
// document (TID_RENDERER only).
struct Capture {
    const BrowserState* state = nullptr;
    std::vector<std::string> scripts;
};
thread_local Capture* t_capture = nullptr;

std::string random_binding_name() {
    std::random_device random;
    std::uniform_int_distribution<std::uint64_t> digits;
    char name[32];
    std::snprintf(name, sizeof(name), "_b%016llx", static_cast<unsigned long long>(digits(random)));
    return name;
}

void release_context(const StatePtr& state, const std::shared_ptr<V8ContextData>& context) {
    if (!context) {
        return;
    }
    auto handler = Runtime::the().render_process_handler();
    if (handler && handler->on_context_released != nullptr) {
        handler->on_context_released(handler.get(), make_browser(state, PID_RENDERER),
                                     make_frame(state, PID_RENDERER), wrap_v8_context(context));
    }
    context->valid = false;
}

// "scheme://host[:port]" of a URL; "" when it has none.
std::string origin_part(const std::string& url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos || scheme_end == 0) {
        return "";
    }
    return url.substr(0, url.find_first_of("/?#", scheme_end + 3));
}

// The main frame's URL as the DevTools reader last set it.
std::string main_frame_url(const StatePtr& state) {
    std::lock_guard lock(state->mutex);
    const auto own = state->frame_urls.find("");
    return own != state->frame_urls.end() ? own->second : state->url;
}

bool closed(const StatePtr& state) {
    std::lock_guard lock(state->mutex);
    return state->closed || state->close_started;
}

}  // namespace

struct RendererSide::Page {
    std::shared_ptr<DevToolsConnection> connection;
    std::string target_id;
    std::string session;
    // Chromium's id of the main frame's current default context: only it
    // may report a document or call the program.
    int main_context = 0;
    // The URL of each live main-frame default context's document, by id.
    std::map<int, std::string> context_urls;

    // The next document's context, its on_context_created already run.
    std::shared_ptr<V8ContextData> prepared;
    // The registered document script: its serial, text and identifier.
    int serial = 0;
    std::string registered_text;
    std::string registered_id;
    // The functions of each script a document may still run, by serial.
    std::map<int, std::vector<std::shared_ptr<V8Object>>> functions;

    // The current document.
    int document_context = 0;
    int document_serial = -1;
};

namespace {

// TID_RENDERER: runs the program's on_context_created for the browser's
// next document and registers what it set up, replacing the older script
// only when the new one differs.
bool prepare(const StatePtr& state, RendererSide::Page& page, const std::string& binding) {
    auto context = std::make_shared<V8ContextData>();
    context->browser = state;
    Capture capture{state.get(), {}};
    auto handler = Runtime::the().render_process_handler();
    if (handler && handler->on_context_created != nullptr) {
        t_capture = &capture;
        {
            const EnteredContext entered(context);
            handler->on_context_created(handler.get(), make_browser(state, PID_RENDERER),
                                        make_frame(state, PID_RENDERER), wrap_v8_context(context));
        }
        t_capture = nullptr;
    }
    DocumentScript script = document_script(binding, page.serial, *context->global, capture.scripts);
    if (script.text != page.registered_text) {
        script = document_script(binding, page.serial + 1, *context->global, capture.scripts);
        const CommandResult added = page.connection->call(
            "Page.addScriptToEvaluateOnNewDocument", {{"source", script.text}}, page.session);
        if (!added.ok) {
            return false;
        }
        // Added before the old one goes, so no document starts with neither.
        if (!page.registered_id.empty()) {
            page.connection->send("Page.removeScriptToEvaluateOnNewDocument",
                                  {{"identifier", page.registered_id}}, page.session, {});
        }
        ++page.serial;
        page.registered_text = script.text;
        page.registered_id = added.result.value("identifier", "");
    }
    page.functions[page.serial] = std::move(script.functions);
    page.prepared = std::move(context);
    return true;
}

}  // namespace

RendererSide::RendererSide(UrlMapping mapping)
    : m_binding(random_binding_name()), m_mapping(std::move(mapping)) {}

RendererSide::~RendererSide() = default;

bool RendererSide::attach(const StatePtr& state, std::shared_ptr<DevToolsConnection> connection,
                          const std::string& target_id, const std::string& session) {
    if (!connection->call("Runtime.addBinding", {{"name", m_binding}}, session).ok) {
        return false;
    }
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> prepared = done->get_future();
    const bool posted = Runtime::the().post(
        TID_RENDERER, [this, state, connection, target_id, session, done] {
            auto page = std::make_unique<Page>();
            page->connection = connection;
            page->target_id = target_id;
            page->session = session;
            const bool ok = prepare(state, *page, m_binding);
            if (ok) {
                m_pages[state->id] = std::move(page);
            }
            done->set_value(ok);
        });
    return posted && prepared.wait_for(kAttachLimit) == std::future_status::ready && prepared.get();
}

void RendererSide::on_event(const StatePtr& state, const std::string& method, const json& params) {
    // Read here, in the order of Chromium's events: a context is created
    // after its document's navigation set the URL, and before the next one.
    // By the time the renderer thread gets to it the URL may be a later
    // document's.
    std::string url;
    if (method == "Runtime.executionContextCreated") {
        url = main_frame_url(state);
    }
    Runtime::the().post(TID_RENDERER, [this, state, method, params, url = std::move(url)] {
        const auto found = m_pages.find(state->id);
        if (found == m_pages.end() || closed(state)) {
            return;
        }
        Page& page = *found->second;
        if (method == "Runtime.executionContextCreated") {
            const json context = params.value("context", json::object());
            const json aux = context.value("auxData", json::object());
            if (aux.value("frameId", "") == page.target_id && aux.value("isDefault", false)) {
                page.main_context = context.value("id", 0);
                page.context_urls[page.main_context] = document_url(url, context.value("origin", ""));
            }
        } else if (method == "Runtime.executionContextDestroyed") {
            page.context_urls.erase(params.value("executionContextId", 0));
        } else if (method == "Runtime.executionContextsCleared") {
            page.context_urls.clear();
        } else if (method == "Runtime.bindingCalled" && params.value("name", "") == m_binding &&
                   params.value("executionContextId", -1) == page.main_context) {
            binding_called(state, page, params);
        }
    });
}

std::string RendererSide::document_url(const std::string& url, const std::string& origin) const {
    // Chromium names the context's origin itself; the URL is only the
    // document's when it has that origin. Otherwise the browser already
    // moved on (the program loaded another page), and the origin alone is
    // still exact. An opaque origin ("null") gives nothing to trust.
    const std::string program_origin = m_mapping.to_program(origin);
    if (origin_part(program_origin) != program_origin || program_origin.empty()) {
        return "";
    }
    if (origin_part(url) == program_origin) {
        return url;
    }
    return program_origin + "/";
}

void RendererSide::binding_called(const StatePtr& state, Page& page, const json& params) {
    const auto message = parse_binding_message(params.value("payload", ""));
    if (!message) {
        return;
    }
    if (message->document_started) {
        if (!page.prepared) {
            return;
        }
        auto document = std::make_shared<PageDocument>(
            PageDocument{page.connection, page.session, page.main_context});
        std::shared_ptr<V8ContextData> context = std::exchange(page.prepared, nullptr);
        context->page_global = page_global(document);
        const auto url = page.context_urls.find(page.main_context);
        context->document_url = url != page.context_urls.end() ? url->second : "";
        std::shared_ptr<V8ContextData> previous;
        {
            std::lock_guard lock(state->mutex);
            previous = std::exchange(state->contexts[""], context);
        }
        release_context(state, previous);
        page.document_context = page.main_context;
        page.document_serial = message->serial;
        // Scripts no document can run any more take their functions along.
        std::erase_if(page.functions, [&](const auto& entry) {
            return entry.first != page.serial && entry.first != page.document_serial;
        });
        prepare(state, page, m_binding);
        return;
    }
    // A context already gone has no document left to judge the call by.
    if (page.document_context != page.main_context || message->serial != page.document_serial ||
        !page.context_urls.contains(page.main_context)) {
        return;
    }
    const auto table = page.functions.find(message->serial);
    if (table == page.functions.end() || message->function >= table->second.size()) {
        return;
    }
    std::shared_ptr<V8ContextData> context;
    {
        std::lock_guard lock(state->mutex);
        const auto found = state->contexts.find("");
        if (found != state->contexts.end()) {
            context = found->second;
        }
    }
    if (context) {
        const EnteredContext entered(context);
        call_v8_function(table->second[message->function], V8Undefined{}, message->arguments);
    }
}

void RendererSide::forget(const StatePtr& state) {
    Runtime::the().post(TID_RENDERER, [this, state] {
        const auto found = m_pages.find(state->id);
        if (found == m_pages.end()) {
            return;
        }
        // The prepared context never had a page: it is dropped unreleased.
        if (found->second->prepared) {
            found->second->prepared->valid = false;
        }
        m_pages.erase(found);
    });
}

bool capture_document_script(const StatePtr& state, const std::string& code) {
    if (t_capture == nullptr || t_capture->state != state.get()) {
        return false;
    }
    t_capture->scripts.push_back(code);
    return true;
}

}  // namespace cef_runtime::chromium
