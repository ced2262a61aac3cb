// What the engine's own script in every page tells the engine: a context
// menu the page let through, the cursor under the pointer, the page
// entering or leaving fullscreen, the page closing its window, a text
// copied or cut. The script runs at document start in a
// world of its own, so the page neither sees it nor can fake its reports;
// it talks through a binding that only that world has.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "include/capi/cef_client_capi.h"
#include "cef/src/chromium/context_menus.h"
#include "cef/src/chromium/desktop_clipboard.h"

namespace cef_runtime {
struct BrowserState;
}

namespace cef_runtime::chromium {

class DevToolsConnection;
class UrlMapping;

inline constexpr const char* kSignalWorld = "velinor-engine";
inline constexpr const char* kSignalBinding = "velinorEngineSignal";

// The commands that give each new document of a target the script, in
// order, once the target's Runtime domain is enabled.
std::vector<std::pair<std::string, nlohmann::json>> signal_setup();

struct CursorSignal {
    std::string css;  // a CSS cursor keyword, "auto" already resolved
};
struct FullscreenSignal {
    bool fullscreen = false;
};
struct CloseSignal {};
struct CopySignal {
    std::string text;  // what went on the clipboard
};
using PageSignal = std::variant<PageMenu, CursorSignal, FullscreenSignal, CloseSignal, CopySignal>;

// The signal in a Runtime.bindingCalled event of the binding; none for
// anything else.
std::optional<PageSignal> parse_signal(const nlohmann::json& binding_call);

// The cursor type for a CSS cursor keyword; the arrow for anything unknown.
cef_cursor_type_t cursor_type(const std::string& css);

class PageSignals {
public:
    explicit PageSignals(const UrlMapping& mapping) : m_mapping(mapping) {}

    // DevTools reader thread: a call of the binding in the browser's page.
    void on_binding(DevToolsConnection& connection, const std::shared_ptr<BrowserState>& state,
                    const std::string& session, const nlohmann::json& params);
    // TID_UI, once the browser closed.
    void forget(int browser_id);

private:
    // TID_UI: tells the display handler, unless the type is the one it has.
    void report_cursor(const std::shared_ptr<BrowserState>& state, cef_cursor_type_t type);

    const UrlMapping& m_mapping;  // the engine's, which outlives this
    DesktopClipboard m_clipboard;
    std::map<int, cef_cursor_type_t> m_cursors;  // TID_UI only: last reported, by browser id
};

}  // namespace cef_runtime::chromium
