// The program's render-process handler on the chromium engine.
//
// A page cannot wait for the program, so each browser always holds the
// context of its next main-frame document: the program's on_context_created
// has already run for it (on TID_RENDERER, against the runtime's own script
// values), and what it set up is registered with Chromium as the script
// every new document runs before its own (`Page.addScriptToEvaluateOnNewDocument`).
// When a document starts, that script reports over the engine's binding
// (`Runtime.addBinding`, its name random per engine) and the prepared
// context becomes the document's: its `window` is then the page's own, read
// and called over DevTools. The next document's context is prepared at once.
//
// A page's call of one of the program's functions arrives over the binding;
// the program's V8 handler then runs on TID_RENDERER inside the document's
// context. Only the main frame's current document is heard; sub-frames get
// neither objects nor scripts, and cannot use the binding. The frame of that
// context reports the URL of the document that called, taken when Chromium
// created the document's context: the browser's URL moves on to the next
// document while calls the old one made still wait for this thread.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/url_mapping.h"

namespace cef_runtime {
struct BrowserState;
}

namespace cef_runtime::chromium {

class RendererSide {
public:
    explicit RendererSide(UrlMapping mapping);
    ~RendererSide();
    RendererSide(const RendererSide&) = delete;
    RendererSide& operator=(const RendererSide&) = delete;

    // Engine worker, once the browser's target is attached and its Runtime
    // domain enabled, before its first navigation. False when the target
    // could not be prepared.
    bool attach(const std::shared_ptr<BrowserState>& state,
                std::shared_ptr<DevToolsConnection> connection, const std::string& target_id,
                const std::string& session);
    // DevTools reader: a Runtime event of the browser's target. Called in
    // the order Chromium sent the events, after Page.frameNavigated updated
    // the browser's URL for a new document.
    void on_event(const std::shared_ptr<BrowserState>& state, const std::string& method,
                  const nlohmann::json& params);
    // UI, once the browser closed.
    void forget(const std::shared_ptr<BrowserState>& state);

    // One browser's target as its documents come and go (TID_RENDERER).
    struct Page;

private:
    void binding_called(const std::shared_ptr<BrowserState>& state, Page& page,
                        const nlohmann::json& params);
    // The URL a context's calls are judged by: `url`, the main frame's when
    // the context was created, or the context's `origin` alone.
    std::string document_url(const std::string& url, const std::string& origin) const;

    const std::string m_binding;                   // immutable
    const UrlMapping m_mapping;                    // immutable
    std::map<int, std::unique_ptr<Page>> m_pages;  // by browser id; TID_RENDERER only
};

// TID_RENDERER, from a frame's execute_java_script: true when the program
// runs `code` from on_context_created for a document that has not started
// yet; the code is then kept for that document instead.
bool capture_document_script(const std::shared_ptr<BrowserState>& state, const std::string& code);

}  // namespace cef_runtime::chromium
