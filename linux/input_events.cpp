/*
 * Translates X key, button, pointer and focus events into calls on the browser bridge, which each
 * handler looks up afresh. A key press yields both a key code and text; it is checked against the
 * fullscreen shortcut, then the back and forward keys, before it goes out as a raw key down and
 * character events. Button presses feed a click counter whose count the release sends again, so
 * events must be handled in the order they arrive. X reports modifiers as they were before a key
 * or button event, so the handlers add or remove the changed one themselves.
 */
#include "linux/input_events.h"

#include <X11/Xutil.h>

#include <array>
#include <optional>
#include <string>

#include "linux/fullscreen_key.h"
#include "linux/key_codes.h"
#include "linux/window_ops.h"
#include "platform_abi/browser_bridge.h"
#include "platform_abi/program_links.h"

namespace crv::linux_platform {

namespace pa = platform_abi;

namespace {

constexpr std::int32_t kWheelDelta = 120;  // one notch, as the browser counts it
constexpr std::int32_t kBrowserBack = 0xA6;
constexpr std::int32_t kBrowserForward = 0xA7;
constexpr char16_t kDelete = 0x7F;

// The key as the browser sees it: on the keypad the keysym after Num Lock,
// elsewhere the key's unshifted symbol, so Shift+1 is still the "1" key.
std::optional<KeyCode> key_of(XKeyEvent& event, KeySym effective) {
    if (is_keypad_keysym(effective)) {
        return key_code_for_keysym(effective);
    }
    if (auto code = key_code_for_keysym(XLookupKeysym(&event, 0))) {
        return code;
    }
    // The symbol chosen by the modifiers is the last resort, for keys whose unshifted symbol has
    // no code.
    return key_code_for_keysym(effective);
}

// UTF-8 to UTF-16 code units; the text comes from Xlib and is well formed.
std::u16string to_utf16(const std::string& text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2
                                         : lead < 0xF0   ? 3
                                                         : 4;
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For the bytes C3 A9, the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The size check keeps a sequence cut off at the end from reading past the text.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair. 0x1F600 leaves 0xF600, whose upper
            // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

std::u16string latin1_to_utf16(const char* bytes, int count) {
    std::u16string units;
    for (int i = 0; i < count; ++i) {
        // Latin-1 values equal their UTF-16 units. Without the unsigned cast, 0xE9 could be
        // sign-extended to 0xFFE9 where char is signed.
        units.push_back(static_cast<unsigned char>(bytes[i]));
    }
    return units;
}

// An empty result sends a press on to the wheel and navigation cases, and makes a release be
// ignored.
std::optional<pa::MouseButton> mouse_button(unsigned int button) {
    switch (button) {
        case Button1:
            return pa::MouseButton::Left;
        case Button2:
            return pa::MouseButton::Middle;
        case Button3:
            return pa::MouseButton::Right;
        default:
            return std::nullopt;
    }
}

std::uint32_t button_flag(pa::MouseButton button) {
    switch (button) {
        case pa::MouseButton::Left:
            return pa::kModLeftButton;
        case pa::MouseButton::Middle:
            return pa::kModMiddleButton;
        case pa::MouseButton::Right:
            return pa::kModRightButton;
    }
    return 0;
}

}  // namespace

InputEvents::InputEvents(Display* display, Window input_window, XIC input_context)
    : m_display(display), m_input_window(input_window), m_input_context(input_context) {}

void InputEvents::key_press(XKeyEvent& event) {
    std::array<char, 64> bytes{};
    KeySym effective = NoSymbol;
    // Needed even with an input context: it supplies the keysym for the key code, and its text is
    // the fallback.
    const int latin1_count = XLookupString(&event, bytes.data(), static_cast<int>(bytes.size()), &effective, nullptr);
    std::u16string text = latin1_to_utf16(bytes.data(), latin1_count);
    if (m_input_context != nullptr) {
        Status status = 0;
        KeySym ignored = NoSymbol;
        const int count =
            Xutf8LookupString(m_input_context, &event, bytes.data(), static_cast<int>(bytes.size()), &ignored, &status);
        // Only these two statuses deliver text. On XBufferOverflow, count is the size needed,
        // which may exceed the buffer, so it must not be used as a length here.
        text = status == XLookupChars || status == XLookupBoth ? to_utf16(std::string(bytes.data(), count))
                                                               : std::u16string();
    }
    const std::optional<KeyCode> key = key_of(event, effective);
    const std::int32_t code = key ? key->windows_key_code : 0;
    const pa::ProgramLinks links = pa::program_links();
    // Tested before the bridge is looked up, so the shortcut works without a browser. The
    // video_playing link may be unset, which counts as not playing.
    if (is_fullscreen_shortcut(code, links.video_playing && links.video_playing())) {
        toggle_fullscreen();
        return;
    }
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    if (bridge == nullptr) {
        return;
    }
    if (code == kBrowserBack || code == kBrowserForward) {
        bridge->navigate(code == kBrowserForward);
        return;
    }
    // The state predates this press, so pressing Shift itself would lack the Shift flag unless the
    // key's own modifier were added.
    const std::uint32_t modifiers = modifiers_from_state(event.state) |
                                    modifier_of_keysym(XLookupKeysym(&event, 0)) | (key ? key->location : 0);
    const bool system = (modifiers & pa::kModAlt) != 0;
    const auto native = static_cast<std::int32_t>(event.keycode);
    // Text can arrive without a known key code; it is then sent as characters alone.
    if (key) {
        bridge->key_event({pa::KeyEventKind::RawKeyDown, modifiers, code, native, system, 0, 0});
    }
    if (text.size() == 1 && text.front() == kDelete) {
        return;  // Delete is a key, not a character
    }
    // A character outside the 16-bit range goes out as two events, one per surrogate.
    for (const char16_t unit : text) {
        bridge->key_event({pa::KeyEventKind::Char, modifiers, unit, native, system, unit, unit});
    }
}

void InputEvents::key_release(XKeyEvent& event) {
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    if (bridge == nullptr) {
        return;
    }
    KeySym effective = NoSymbol;
    XLookupString(&event, nullptr, 0, &effective, nullptr);
    const std::optional<KeyCode> key = key_of(event, effective);
    // The press of a back or forward key navigated without sending a key down, so its release is
    // not sent either.
    if (!key || key->windows_key_code == kBrowserBack || key->windows_key_code == kBrowserForward) {
        return;
    }
    // X reports the state before the release; a released modifier is up.
    const std::uint32_t modifiers =
        (modifiers_from_state(event.state) & ~modifier_of_keysym(XLookupKeysym(&event, 0))) | key->location;
    bridge->key_event({pa::KeyEventKind::KeyUp, modifiers, key->windows_key_code,
                       static_cast<std::int32_t>(event.keycode), (modifiers & pa::kModAlt) != 0, 0, 0});
}

void InputEvents::button_press(const XButtonEvent& event) {
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    if (bridge == nullptr) {
        return;
    }
    const std::uint32_t modifiers = modifiers_from_state(event.state);
    if (const std::optional<pa::MouseButton> button = mouse_button(event.button)) {
        // X does not move the keyboard focus on a click by itself.
        XSetInputFocus(m_display, m_input_window, RevertToParent, CurrentTime);
        const std::int32_t count = m_clicks.press(event.button, event.x, event.y, event.time);
        // The pressed button is not yet in the reported state, so its flag is added.
        bridge->mouse_click(event.x, event.y, modifiers | button_flag(*button), *button, false, count);
        return;
    }
    // X reports a wheel notch as a button press; the matching release is dropped in
    // button_release.
    switch (event.button) {
        case Button4:
            bridge->mouse_wheel(event.x, event.y, modifiers, 0, kWheelDelta);
            break;
        case Button5:
            bridge->mouse_wheel(event.x, event.y, modifiers, 0, -kWheelDelta);
            break;
        case 6:  // scroll left
            bridge->mouse_wheel(event.x, event.y, modifiers, -kWheelDelta, 0);
            break;
        case 7:  // scroll right
            bridge->mouse_wheel(event.x, event.y, modifiers, kWheelDelta, 0);
            break;
        case 8:
            bridge->navigate(false);
            break;
        case 9:
            bridge->navigate(true);
            break;
        default:
            break;
    }
}

void InputEvents::button_release(const XButtonEvent& event) {
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    const std::optional<pa::MouseButton> button = mouse_button(event.button);
    if (bridge == nullptr || !button) {
        return;
    }
    // The state still shows the released button as held, so its flag is taken out.
    const std::uint32_t modifiers = modifiers_from_state(event.state) & ~button_flag(*button);
    // Repeats the count of the latest press, so the second release of a double click also carries
    // 2.
    bridge->mouse_click(event.x, event.y, modifiers, *button, true, m_clicks.count());
}

void InputEvents::motion(const XMotionEvent& event) {
    if (const pa::BrowserBridge* bridge = pa::browser_bridge()) {
        bridge->mouse_move(event.x, event.y, modifiers_from_state(event.state), false);
    }
}

void InputEvents::crossing(const XCrossingEvent& event) {
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    // Crossings caused by grabs do not move the pointer in or out.
    if (bridge == nullptr || event.mode != NotifyNormal) {
        return;
    }
    const std::uint32_t modifiers = modifiers_from_state(event.state);
    if (event.type == EnterNotify) {
        bridge->mouse_move(event.x, event.y, modifiers, false);
    } else {
        // A leave is sent as a move to a point outside the window, with the last argument set.
        bridge->mouse_move(-1, -1, modifiers, true);
    }
}

void InputEvents::focus(const XFocusChangeEvent& event) {
    const pa::BrowserBridge* bridge = pa::browser_bridge();
    // Keyboard grabs (a menu of the window manager, a shortcut) and the
    // pointer-root bookkeeping do not change who has the keyboard.
    if (bridge == nullptr || event.mode == NotifyGrab || event.mode == NotifyUngrab ||
        event.detail == NotifyPointer) {
        return;
    }
    bridge->focus_changed(event.type == FocusIn);
}

}  // namespace crv::linux_platform
