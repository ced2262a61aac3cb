/*
 * Builds the menu for a right click in a page and turns the chosen command into DevTools commands.
 * open_page_menu first asks for the tab's history; the reply is posted to TID_UI, where the
 * browser is checked for closing and the menu is opened. The id chosen there reaches carry_out,
 * whose multi-step commands continue in the replies to earlier ones. The callbacks hold plain
 * pointers to the connection and the clipboard but own copies of the session, menu and click.
 */
#include "cef/src/chromium/context_menus.h"

#include <cstdint>
#include <optional>

#include "cef/src/chromium/desktop_clipboard.h"
#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/devtools_message.h"
#include "cef/src/chromium/url_mapping.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

// The first entry the program's page can go back to.
int first_entry(const json& entries) {
    // The emptiness test must come first, since front() of an empty array is undefined.
    return !entries.empty() && member(entries.front(), "url", std::string()) == "about:blank" ? 1 : 0;
}

// The id of the entry `step` away from the current one, if the page may go
// there. A history that does not read as one offers no move.
std::optional<int> entry_at(const json& navigation, int step) {
    const auto entries = navigation.find("entries");
    const int current = member(navigation, "currentIndex", -1);
    if (entries == navigation.end() || !entries->is_array() || current < 0) {
        return std::nullopt;
    }
    // Widened to 64 bits because the peer supplies `current`, and one step from the largest int
    // would overflow. With entries [about:blank, A, B] and current 1, a step of -1 wants 0, below
    // the first entry 1, so there is no move; a step of +1 wants 2 and finds B.
    const std::int64_t wanted = std::int64_t{current} + step;
    if (wanted < first_entry(*entries) || wanted >= static_cast<std::int64_t>(entries->size())) {
        return std::nullopt;
    }
    const json& entry = (*entries)[static_cast<std::size_t>(wanted)];
    const int id = member(entry, "id", -1);
    // An entry without a usable id counts as no move, so its menu item is disabled as well.
    return id >= 0 ? std::optional<int>(id) : std::nullopt;
}

// Chromium's names of the editing commands behind the menu's edit entries.
// Paste is not among them: Chromium's own clipboard is not the desktop's.
const char* edit_command(int command_id) {
    switch (command_id) {
        case MENU_ID_CUT:
            return "cut";
        case MENU_ID_COPY:
            return "copy";
        case MENU_ID_SELECT_ALL:
            return "selectAll";
        default:
            // Null makes carry_out do nothing for the command.
            return nullptr;
    }
}

// TID_UI. Print and view source have nowhere to go without windows; they
// and any other command do nothing.
void carry_out(DevToolsConnection* connection, DesktopClipboard* clipboard, const std::string& session,
               int world, int command_id) {
    if (command_id == MENU_ID_BACK || command_id == MENU_ID_FORWARD) {
        const int step = command_id == MENU_ID_BACK ? -1 : 1;
        // The history is read afresh, since the page may have navigated while the menu was open
        // and the position known then would be stale. If the move is no longer possible, nothing
        // is sent.
        connection->send("Page.getNavigationHistory", json::object(), session,
                         [connection, session, step](CommandResult result) {
                             const auto entry = result.ok ? entry_at(result.result, step) : std::nullopt;
                             if (entry) {
                                 connection->send("Page.navigateToHistoryEntry",
                                                  {{"entryId", *entry}}, session, {});
                             }
                         });
    } else if (command_id == MENU_ID_RELOAD) {
        connection->send("Page.reload", json::object(), session, {});
    } else if (command_id == MENU_ID_PASTE) {
        // Typed into the focused field as if it came from the keyboard.
        clipboard->read([connection, session](std::string text) {
            if (!text.empty()) {
                // The completion runs on the clipboard's reader thread, so the insertion is passed
                // on to TID_UI.
                Runtime::the().post(TID_UI, [connection, session, text = std::move(text)] {
                    connection->send("Input.insertText", {{"text", text}}, session, {});
                });
            }
        });
    } else if (const char* command = edit_command(command_id)) {
        // The browser runs an editing command when it comes with a key
        // event; the page script hides that key event from the page. A page
        // that went away meanwhile gets nothing.
        connection->send(
            "Runtime.evaluate",
            {{"expression", std::string(kEditCommandHook) + "()"}, {"contextId", world}}, session,
            [connection, session, command = std::string(command)](CommandResult result) {
                // A script that throws still gets a successful reply, with exceptionDetails in it,
                // so both are tested. The key event is sent only from this reply: sent earlier, or
                // after a failed hook call, it could reach the page.
                if (result.ok && !result.result.contains("exceptionDetails")) {
                    connection->send("Input.dispatchKeyEvent",
                                     {{"type", "rawKeyDown"}, {"commands", json::array({command})}},
                                     session, {});
                }
            });
    }
}

MenuEntry item(int command_id, const char* label, bool enabled = true) {
    return {command_id, label, MENUITEMTYPE_COMMAND, enabled};
}

}  // namespace

History history_of(const json& navigation) {
    // Uses the same lookup as carry_out, so an entry is enabled by the rule that later performs
    // the move.
    return {entry_at(navigation, -1).has_value(), entry_at(navigation, 1).has_value()};
}

std::vector<MenuEntry> desktop_menu(const PageMenu& menu, const History& history) {
    const bool selected = !menu.selection_text.empty();
    // Tested before the selection: selected text in a field gets the full edit menu, with Cut and
    // Copy enabled, rather than Copy alone. Paste stays enabled because the clipboard isn't read
    // until it is chosen.
    if (menu.editable) {
        return {item(MENU_ID_CUT, "Cu&t", selected), item(MENU_ID_COPY, "&Copy", selected),
                item(MENU_ID_PASTE, "&Paste"), MenuEntry::separator(),
                item(MENU_ID_SELECT_ALL, "Select &All")};
    }
    if (selected) {
        return {item(MENU_ID_COPY, "&Copy")};
    }
    return {item(MENU_ID_BACK, "&Back", history.can_go_back),
            item(MENU_ID_FORWARD, "&Forward", history.can_go_forward),
            item(MENU_ID_RELOAD, "Re&load"),
            MenuEntry::separator(),
            item(MENU_ID_PRINT, "&Print..."),
            item(MENU_ID_VIEW_SOURCE, "View s&ource")};
}

MenuClick menu_click(const PageMenu& menu, const UrlMapping& mapping) {
    MenuClick click;
    click.x = menu.x;
    click.y = menu.y;
    click.link_url = mapping.to_program(menu.link_url);
    click.selection_text = menu.selection_text;
    int flags = CM_TYPEFLAG_PAGE;
    // Tests the mapped URL, not the engine's, so the flag agrees with the link the program
    // receives. A selected link in plain text gives PAGE, LINK and SELECTION together.
    if (!click.link_url.empty()) {
        flags |= CM_TYPEFLAG_LINK;
    }
    if (menu.media) {
        flags |= CM_TYPEFLAG_MEDIA;
    }
    if (!click.selection_text.empty()) {
        flags |= CM_TYPEFLAG_SELECTION;
    }
    if (menu.editable) {
        flags |= CM_TYPEFLAG_EDITABLE;
    }
    click.type_flags = static_cast<cef_context_menu_type_flags_t>(flags);
    return click;
}

void open_page_menu(DevToolsConnection& connection, const UrlMapping& mapping, DesktopClipboard& clipboard,
                    const std::shared_ptr<BrowserState>& state, const std::string& session,
                    const PageMenu& menu) {
    // Made before the request goes out, so the callbacks needn't hold a reference to `mapping`.
    const MenuClick click = menu_click(menu, mapping);
    DevToolsConnection* const link = &connection;
    DesktopClipboard* const desktop = &clipboard;
    connection.send(
        "Page.getNavigationHistory", json::object(), session,
        [link, desktop, state, session, menu, click](CommandResult result) {
            // A failed request still opens the menu, with Back and Forward disabled.
            const History history = result.ok ? history_of(result.result) : History{};
            Runtime::the().post(TID_UI, [link, desktop, state, session, menu, click, history] {
                {
                    // The browser may have closed while the reply and the posted task were under
                    // way. The lock covers this check alone and is released before open_menu runs.
                    std::lock_guard lock(state->mutex);
                    if (state->closed) {
                        return;
                    }
                }
                // `world` is kept from the click, so an edit command calls the hook in the context
                // of the script that reported it.
                open_menu(state, click, desktop_menu(menu, history),
                          [link, desktop, session, world = menu.world](int command_id) {
                              carry_out(link, desktop, session, world, command_id);
                          });
            });
        });
}

}  // namespace cef_runtime::chromium
