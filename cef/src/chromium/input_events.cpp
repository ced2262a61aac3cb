/*
 * Turns CEF key and mouse events into the JSON parameters of DevTools input commands. The
 * functions only build and return values: they send nothing and share no mutable state, so the
 * order of input is up to the caller. Mouse events go through mouse_params for position and
 * modifiers, then gain button or wheel fields; key events combine the event's own codes with the
 * names dom_key gives.
 */
#include "cef/src/chromium/input_events.h"

#include <cstddef>
#include <string>

#include "cef/src/chromium/dom_keys.h"

namespace cef_runtime::chromium {

namespace {

using nlohmann::json;

// DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int modifiers_of(uint32_t flags) {
    // The bits add up: Ctrl with Shift gives 2 | 8 = 10. Flags not tested here, such as caps lock,
    // are left out.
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

json mouse_params(const char* type, const cef_mouse_event_t& event) {
    return {{"type", type}, {"x", event.x}, {"y", event.y}, {"modifiers", modifiers_of(event.modifiers)}};
}

}  // namespace

json key_params(const cef_key_event_t& event) {
    static const char* const kTypes[] = {"rawKeyDown", "keyDown", "keyUp", "char"};
    // Indexes kTypes, so that table must keep the order of the CEF enum; a value past its end is
    // sent as keyDown.
    const auto type = static_cast<std::size_t>(event.type);
    json params{{"type", type < 4 ? kTypes[type] : "keyDown"},
                {"modifiers", modifiers_of(event.modifiers)},
                {"windowsVirtualKeyCode", event.windows_key_code},
                {"nativeVirtualKeyCode", event.native_key_code}};
    const DomKey names = dom_key(event.windows_key_code, (event.modifiers & EVENTFLAG_SHIFT_DOWN) != 0);
    if (event.type == KEYEVENT_CHAR && event.character != 0) {
        // The conversion allocates the UTF-8 buffer, so the text is copied into params before the
        // clear below frees it.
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

json mouse_click_params(const cef_mouse_event_t& event, cef_mouse_button_type_t button, bool up,
                        int click_count) {
    static const char* const kButtons[] = {"left", "middle", "right"};
    json params = mouse_params(up ? "mouseReleased" : "mousePressed", event);
    // The modulo keeps the index inside the table: 0, 1 and 2 give left, middle and right.
    params["button"] = kButtons[static_cast<std::size_t>(button) % 3];
    params["clickCount"] = click_count;
    return params;
}

json mouse_move_params(const cef_mouse_event_t& event) { return mouse_params("mouseMoved", event); }

json mouse_wheel_params(const cef_mouse_event_t& event, int delta_x, int delta_y) {
    json params = mouse_params("mouseWheel", event);
    // The program counts a wheel turned away from the user as positive; the
    // page scrolls down for a positive delta.
    params["deltaX"] = -delta_x;
    params["deltaY"] = -delta_y;
    return params;
}

}  // namespace cef_runtime::chromium
