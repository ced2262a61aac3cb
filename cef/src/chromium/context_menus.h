// Context menus of the chromium engine. A headless Chromium shows no menu
// of its own: the engine's page script reports a right click the page let
// through, the engine builds the menu a desktop browser would show for what
// was clicked, hands it to the program, and carries out in the page the
// engine commands the program chose (history moves, reload, edit commands).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cef/src/runtime/context_menu.h"

namespace cef_runtime {
struct BrowserState;
}

namespace cef_runtime::chromium {

class DesktopClipboard;
class DevToolsConnection;
class UrlMapping;

// What the page script saw under the pointer, in the page's own terms.
struct PageMenu {
    int x = 0;  // CSS pixels of the view
    int y = 0;
    std::string link_url;  // the engine's form of the URL
    std::string selection_text;
    bool editable = false;
    bool media = false;
    int world = 0;  // the execution context of the script that saw it
};

// Where the current page stands in its tab's history.
struct History {
    bool can_go_back = false;
    bool can_go_forward = false;
};

// From a Page.getNavigationHistory result. The target's first entry is the
// blank page the engine opens every target with; the program never asked
// for it, so it is no step back.
History history_of(const nlohmann::json& navigation);

// The menu a desktop browser shows: edit commands in an editable field,
// Copy on a selection, else the page's history moves and reload.
std::vector<MenuEntry> desktop_menu(const PageMenu& menu, const History& history);

MenuClick menu_click(const PageMenu& menu, const UrlMapping& mapping);

// DevTools reader thread: asks for the tab's history, then opens the menu
// on TID_UI. The connection and the clipboard (Paste takes the desktop's
// text) must outlive the runtime's threads, as the engine does.
void open_page_menu(DevToolsConnection& connection, const UrlMapping& mapping, DesktopClipboard& clipboard,
                    const std::shared_ptr<BrowserState>& state, const std::string& session,
                    const PageMenu& menu);

// The name the page script gives the function that lets the next edit
// command's key event through without the page seeing it.
inline constexpr const char* kEditCommandHook = "velinorEditCommand";

}  // namespace cef_runtime::chromium
