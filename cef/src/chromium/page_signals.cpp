/*
 * Puts two scripts into a page's documents and turns what they report into calls on the program's
 * handlers. signal_setup gives the DevTools commands for that: the binding, the listener script
 * for the engine's world and the window.close replacement for the page's world. The listener
 * script's JSON comes back to on_binding, where parse_signal checks it and picks one alternative
 * of PageSignal. Menus and copied text are dealt with on the calling thread; cursor, fullscreen
 * and close reports are posted to TID_UI, which leaves m_cursors to one thread, with no lock
 * around it.
 */
#include "cef/src/chromium/page_signals.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>
#include <string_view>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/devtools_message.h"
#include "cef/src/runtime/runtime.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

// Runs at the start of every document, in the engine's world. Listeners on
// the window's capture phase, added before any page script, see every event
// first; the page's own listeners run after them. A menu is reported once
// the whole dispatch is over, when the page had its chance to cancel it.
// Only the top document reports menus and fullscreen changes; the cursor
// comes from whatever document is under the pointer.
constexpr const char* kScript = R"JS((() => {
  const send = globalThis[$SIGNAL$];
  const report = (signal) => send(JSON.stringify(signal));
  const textInputs = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  const isField = (element) => element.localName === 'textarea' ||
      (element.localName === 'input' && textInputs.has(element.type));
  const editable = (element) => !!element && (element.isContentEditable ||
      (isField(element) && !element.disabled && !element.readOnly));
  const elementOf = (event) => {
    const node = event.composedPath()[0] || event.target;
    return node && node.nodeType === Node.ELEMENT_NODE ? node : node && node.parentElement;
  };
  const selectedText = (element) => {
    if (element && isField(element)) {
      if (element.type === 'password' || element.selectionStart === null) {
        return '';
      }
      return element.value.slice(element.selectionStart, element.selectionEnd);
    }
    return String(getSelection());
  };
  // Whether the point is on a character of a text node.
  const overText = (x, y) => {
    const caret = document.caretRangeFromPoint(x, y);
    const node = caret && caret.startContainer;
    if (!node || node.nodeType !== Node.TEXT_NODE) {
      return false;
    }
    const range = document.createRange();
    range.setStart(node, Math.max(0, caret.startOffset - 1));
    range.setEnd(node, Math.min(node.length, caret.startOffset + 1));
    for (const box of range.getClientRects()) {
      if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
        return true;
      }
    }
    return false;
  };
  // An image cursor names its fallback keyword last.
  const cursorAt = (element, x, y) => {
    if (!element) {
      return 'default';
    }
    const style = getComputedStyle(element);
    const keyword = style.cursor.split(',').pop().trim();
    if (keyword !== 'auto') {
      return keyword;
    }
    if (editable(element) || (style.userSelect !== 'none' && overText(x, y))) {
      return 'text';
    }
    return 'default';
  };
  let cursor = '';
  const showCursor = (now) => {
    if (now !== cursor) {
      cursor = now;
      report({kind: 'cursor', cursor: now});
    }
  };
  // Where the pointer is in this document; null once it left.
  let pointer = null;
  addEventListener('mousemove', (event) => {
    pointer = {x: event.clientX, y: event.clientY};
    showCursor(cursorAt(elementOf(event), event.clientX, event.clientY));
  }, true);
  addEventListener('mouseout', (event) => {
    if (event.relatedTarget === null) {
      pointer = null;
    }
  }, true);
  // Pages change the cursor without the pointer moving too, by switching a
  // class or a style (hiding the pointer while a video plays). Such changes
  // are looked at once per frame at most, and only while the pointer is
  // here; a frame's own document reports the cursor over the frame.
  let recheck = false;
  new MutationObserver(() => {
    if (pointer === null || recheck) {
      return;
    }
    recheck = true;
    requestAnimationFrame(() => {
      recheck = false;
      const element = pointer && document.elementFromPoint(pointer.x, pointer.y);
      if (element && element.localName !== 'iframe' && element.localName !== 'frame') {
        showCursor(cursorAt(element, pointer.x, pointer.y));
      }
    });
  }).observe(document, {attributes: true, attributeFilter: ['class', 'style'], subtree: true});
  // What a copy or cut puts on the clipboard: the page's own data when it
  // set some, else the selection. A listener added while the event passes
  // the window on its way down runs last on its way back up, after the
  // page's listeners, while the data can still be read.
  const selectedNow = () => {
    const element = document.activeElement;
    return element && isField(element) ? selectedText(element) : String(getSelection());
  };
  for (const type of ['copy', 'cut']) {
    addEventListener(type, (event) => {
      const selection = selectedNow();
      let reported = false;
      addEventListener(type, (last) => {
        if (last === event) {
          reported = true;
          report({kind: 'copy', text: event.defaultPrevented
              ? event.clipboardData.getData('text/plain') : selection});
        }
      }, {once: true});
      setTimeout(() => {
        if (!reported && !event.defaultPrevented) {
          report({kind: 'copy', text: selection});
        }
      });
    }, true);
  }
  if (window !== window.top) {
    return;
  }
  // The next key event with no key is an edit command's carrier: the page
  // does not see it, the browser still runs the command.
  let carriers = 0;
  globalThis[$EDIT$] = () => { carriers += 1; };
  addEventListener('keydown', (event) => {
    if (carriers > 0 && event.keyCode === 0) {
      carriers -= 1;
      event.stopImmediatePropagation();
    }
  }, true);
  addEventListener('contextmenu', (event) => {
    const element = elementOf(event);
    setTimeout(() => {
      if (event.defaultPrevented) {
        return;
      }
      const link = element && element.closest('a[href], area[href]');
      report({
        kind: 'menu',
        x: Math.round(event.clientX),
        y: Math.round(event.clientY),
        link: link && typeof link.href === 'string' ? link.href : '',
        selection: selectedText(element),
        editable: editable(element),
        media: !!element && ['img', 'video', 'audio'].includes(element.localName),
      });
    });
  }, true);
  addEventListener('fullscreenchange', () => {
    report({kind: 'fullscreen', fullscreen: document.fullscreenElement !== null});
  }, true);
  addEventListener($CLOSE$, () => report({kind: 'close'}), true);
})();)JS";

// Runs at the start of every document in the page's own world: a script of
// the engine's world cannot replace the page's `window.close`. Headless
// Chromium would refuse to close a tab that navigated, so the top
// document's close asks the engine instead, through an event both worlds
// see. A page sending that event itself only asks to close its own window.
constexpr const char* kCloseScript = R"JS((() => {
  if (window !== window.top) {
    return;
  }
  const request = $CLOSE$;
  Object.defineProperty(window, 'close', {
    value: function close() { dispatchEvent(new Event(request)); },
    writable: true,
    configurable: true,
  });
})();)JS";

// The keyword is a bare pointer so that the table can be constexpr; it points at string literals,
// which live as long as the program.
struct CursorName {
    const char* css;
    cef_cursor_type_t type;
};

// CSS keywords and the cursor types that show them.
constexpr std::array<CursorName, 35> kCursors{{
    {"default", CT_POINTER},
    {"crosshair", CT_CROSS},
    {"pointer", CT_HAND},
    {"text", CT_IBEAM},
    {"wait", CT_WAIT},
    {"help", CT_HELP},
    {"e-resize", CT_EASTRESIZE},
    {"n-resize", CT_NORTHRESIZE},
    {"ne-resize", CT_NORTHEASTRESIZE},
    {"nw-resize", CT_NORTHWESTRESIZE},
    {"s-resize", CT_SOUTHRESIZE},
    {"se-resize", CT_SOUTHEASTRESIZE},
    {"sw-resize", CT_SOUTHWESTRESIZE},
    {"w-resize", CT_WESTRESIZE},
    {"ns-resize", CT_NORTHSOUTHRESIZE},
    {"ew-resize", CT_EASTWESTRESIZE},
    {"nesw-resize", CT_NORTHEASTSOUTHWESTRESIZE},
    {"nwse-resize", CT_NORTHWESTSOUTHEASTRESIZE},
    {"col-resize", CT_COLUMNRESIZE},
    {"row-resize", CT_ROWRESIZE},
    {"all-scroll", CT_MOVE},
    {"move", CT_MOVE},
    {"vertical-text", CT_VERTICALTEXT},
    {"cell", CT_CELL},
    {"context-menu", CT_CONTEXTMENU},
    {"alias", CT_ALIAS},
    {"progress", CT_PROGRESS},
    {"no-drop", CT_NODROP},
    {"copy", CT_COPY},
    {"none", CT_NONE},
    {"not-allowed", CT_NOTALLOWED},
    {"zoom-in", CT_ZOOMIN},
    {"zoom-out", CT_ZOOMOUT},
    {"grab", CT_GRAB},
    {"grabbing", CT_GRABBING},
}};

// The event a page's `window.close` sends to the engine's world.
constexpr const char* kCloseEvent = "velinor-window-close";

// `source` with the names it shares with the engine filled in.
std::string script(std::string_view source) {
    // Fills in a copy, since the script constants are templates that the next signal_setup call
    // reads again.
    std::string text(source);
    // Only the first occurrence of a token is replaced, so a script may use a token one time at
    // most; a second use would stay in the text and be read as an undeclared JavaScript name. A
    // token the script lacks is passed over: kCloseScript holds just $CLOSE$.
    for (const auto& [token, name] : {std::pair{"$SIGNAL$", kSignalBinding},
                                      std::pair{"$EDIT$", kEditCommandHook},
                                      std::pair{"$CLOSE$", kCloseEvent}}) {
        const std::size_t at = text.find(token);
        if (at != std::string::npos) {
            // dump() writes the name as a quoted, escaped literal, so the tokens stand in the
            // scripts without quotes of their own: $CLOSE$ becomes "velinor-window-close", quotes
            // included. The view is there to measure the token, 7 characters in this case, because
            // it is a bare pointer.
            text.replace(at, std::string_view(token).size(), json(name).dump());
        }
    }
    return text;
}

// The lock covers just this read, so the answer can be out of date as soon as it is returned. The
// callers use it to drop tasks for a browser that closed while they were queued, and run the
// program's handler without holding the mutex through this function.
bool is_open(const std::shared_ptr<BrowserState>& state) {
    std::lock_guard lock(state->mutex);
    return !state->closed;
}

}  // namespace

// The binding and the first script must name the same world: the script looks the binding up on
// its own globalThis, and in another world it would find undefined and throw on its first report.
// The close script names no world, which puts it in the page's main world, where the page's
// window.close lives.
std::vector<std::pair<std::string, json>> signal_setup() {
    return {
        {"Runtime.addBinding", {{"name", kSignalBinding}, {"executionContextName", kSignalWorld}}},
        {"Page.addScriptToEvaluateOnNewDocument",
         {{"source", script(kScript)}, {"worldName", kSignalWorld}}},
        {"Page.addScriptToEvaluateOnNewDocument", {{"source", script(kCloseScript)}}},
    };
}

// Unwraps two layers: the event carries the binding's name and a payload, and the payload is
// itself JSON text written by the script. A payload of {"kind":"cursor","cursor":"text"} under the
// right name gives CursorSignal{"text"}.
std::optional<PageSignal> parse_signal(const json& binding_call) {
    // Other bindings on the same target raise the same event; the one RendererSide adds, for
    // example, has a random name and is turned away here.
    if (!binding_call.is_object() || member(binding_call, "name", std::string()) != kSignalBinding) {
        return std::nullopt;
    }
    // With exceptions switched off, malformed text parses to a discarded value. That is not an
    // object, so the check below rejects it together with bare strings, numbers and arrays.
    const json signal = json::parse(member(binding_call, "payload", std::string()), nullptr, false);
    if (!signal.is_object()) {
        return std::nullopt;
    }
    const std::string kind = member(signal, "kind", std::string());
    if (kind == "cursor") {
        return CursorSignal{member(signal, "cursor", std::string())};
    }
    if (kind == "fullscreen") {
        return FullscreenSignal{member(signal, "fullscreen", false)};
    }
    if (kind == "close") {
        return CloseSignal{};
    }
    if (kind == "copy") {
        return CopySignal{member(signal, "text", std::string())};
    }
    if (kind == "menu") {
        PageMenu menu;
        // The script sends clientX and clientY already rounded, so these are whole CSS pixels from
        // the corner of the top document's viewport; no other document reports menus.
        menu.x = member(signal, "x", 0);
        menu.y = member(signal, "y", 0);
        menu.link_url = member(signal, "link", std::string());
        menu.selection_text = member(signal, "selection", std::string());
        menu.editable = member(signal, "editable", false);
        menu.media = member(signal, "media", false);
        // Taken from the event around the payload, where Chromium itself puts it: the execution
        // context, in the engine's world, of the document that reported the menu.
        menu.world = member(binding_call, "executionContextId", 0);
        return menu;
    }
    // A kind that has no branch above ends like a malformed payload, so a new kind in the script
    // has no effect until it gets a branch here and one in on_binding.
    return std::nullopt;
}

// Scans the table for an exact, case-sensitive match. Mind the names: the CSS keyword "pointer"
// gives CT_HAND, while CT_POINTER is the arrow that belongs to "default" and to keywords the table
// lacks.
cef_cursor_type_t cursor_type(const std::string& css) {
    const auto found = std::find_if(kCursors.begin(), kCursors.end(),
                                    [&](const CursorName& name) { return css == name.css; });
    return found != kCursors.end() ? found->type : CT_POINTER;
}

// Tests the alternatives in turn; one at most matches. The posted tasks hold the browser state by
// shared pointer, so it outlives the wait in the queue. The cursor task also holds a plain this,
// so the PageSignals object has to exist until that task has run.
void PageSignals::on_binding(DevToolsConnection& connection, const std::shared_ptr<BrowserState>& state,
                             const std::string& session, const json& params) {
    const std::optional<PageSignal> signal = parse_signal(params);
    if (!signal) {
        return;
    }
    if (const auto* menu = std::get_if<PageMenu>(&*signal)) {
        open_page_menu(connection, m_mapping, m_clipboard, state, session, *menu);
    } else if (const auto* copy = std::get_if<CopySignal>(&*signal)) {
        // The script reports an empty text for a selection in a password field, among other cases.
        // Offering it would replace what the clipboard holds with nothing.
        if (!copy->text.empty()) {
            m_clipboard.offer(copy->text);
        }
    } else if (const auto* cursor = std::get_if<CursorSignal>(&*signal)) {
        // The type is worked out here and captured by value, because the cursor pointer leads into
        // the local signal, which is gone when the UI thread runs the task.
        Runtime::the().post(TID_UI, [this, state, type = cursor_type(cursor->css)] {
            report_cursor(state, type);
        });
    } else if (const auto* fullscreen = std::get_if<FullscreenSignal>(&*signal)) {
        Runtime::the().post(TID_UI, [state, on = fullscreen->fullscreen] {
            // Asked when the task runs rather than when it is posted, as the browser can close in
            // between.
            if (!is_open(state)) {
                return;
            }
            auto display = client_handler(state, &cef_client_t::get_display_handler);
            // The handler is a C struct of function pointers and the program may leave entries
            // null, so the entry is tested as well as the handler.
            if (display && display->on_fullscreen_mode_change != nullptr) {
                display->on_fullscreen_mode_change(display.get(), make_browser(state, PID_BROWSER),
                                                   on ? 1 : 0);
            }
        });
    } else if (std::holds_alternative<CloseSignal>(*signal)) {
        // As any window the page closes itself: the program may still keep it.
        Runtime::the().post(TID_UI, [state] { close_on_ui(state, false); });
    }
}

// Keeps the map from growing with browsers that are gone; an id that never reported a cursor is
// simply not found. The open check in report_cursor stops a late task from adding the entry again.
void PageSignals::forget(int browser_id) { m_cursors.erase(browser_id); }

// The script drops repeats too, but each document remembers only its own last keyword, so moving
// between a frame and its parent can report the same cursor again. Different keywords can also
// share a type: "move" followed by "all-scroll" is CT_MOVE twice, and the second one stops here.
void PageSignals::report_cursor(const std::shared_ptr<BrowserState>& state, cef_cursor_type_t type) {
    if (!is_open(state)) {
        return;
    }
    const auto known = m_cursors.find(state->id);
    // A browser's first report has no entry to compare with and goes through, even when it is
    // CT_POINTER.
    if (known != m_cursors.end() && known->second == type) {
        return;
    }
    // Stored before the handler is looked up, so a type counts as reported even if the client has
    // no display handler at that moment. It also means the map is already up to date should the
    // handler's call lead to another report.
    m_cursors[state->id] = type;
    auto display = client_handler(state, &cef_client_t::get_display_handler);
    if (display && display->on_cursor_change != nullptr) {
        // The program gets the type alone, with an empty native handle and no custom cursor data.
        // An image cursor therefore arrives as the type of its fallback keyword.
        display->on_cursor_change(display.get(), make_browser(state, PID_BROWSER),
                                  cef_cursor_handle_t{}, type, nullptr);
    }
}

}  // namespace cef_runtime::chromium
