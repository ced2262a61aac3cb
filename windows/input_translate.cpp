/*
 * Turns one window message into an InputAction that says what to do, without doing it.
 * translate_input picks a helper by message; the helpers decode wParam and lParam, and
 * key_modifiers and mouse_modifiers add the modifier flags. Key state is read through the function
 * pointer in the context, which must be set for key and mouse messages. Nothing is remembered
 * between calls, and a message not claimed here yields the default action, meaning DefWindowProcW.
 */
#include "windows/input_translate.h"

#include <windowsx.h>

namespace crv::windows {

namespace {

namespace abi = platform_abi;
using Kind = InputAction::Kind;

constexpr WPARAM kKeyF = 0x46;

bool down(KeyStateQuery key_state, int virtual_key) { return (key_state(virtual_key) & 0x8000) != 0; }
bool toggled(KeyStateQuery key_state, int virtual_key) { return (key_state(virtual_key) & 0x0001) != 0; }

// Bit 24 of a key message's lParam marks an extended key. For example, 0x011C0001 has it set and
// is the number pad's Enter, while 0x001C0001 is the main one.
bool is_extended(LPARAM lparam) { return (static_cast<std::uint64_t>(lparam) & (1U << 24)) != 0; }

// Which of the two keys of a pair is held; neither when the system cannot tell.
std::uint32_t side(KeyStateQuery key_state, int left, int right) {
    // The left key wins when both are held, so the two flags are never set together.
    if (down(key_state, left)) {
        return abi::kModIsLeft;
    }
    if (down(key_state, right)) {
        return abi::kModIsRight;
    }
    return 0;
}

// Tells where on the keyboard a key sits, as a left, right or keypad flag, or 0 when there is
// nothing to tell. Several keys share a virtual key code with a twin, so the extended bit or the
// key state has to decide.
std::uint32_t location(WPARAM virtual_key, LPARAM lparam, KeyStateQuery key_state) {
    switch (virtual_key) {
        case VK_RETURN:
            // Enter is the reverse of the navigation keys: here the extended bit marks the number
            // pad's key, while for Insert, Delete and the arrows it marks the separate one.
            return is_extended(lparam) ? abi::kModKeypad : 0;
        case VK_CLEAR:
        case VK_NUMLOCK:
            return abi::kModKeypad;
        case VK_INSERT:
        case VK_DELETE:
            return is_extended(lparam) ? 0 : abi::kModKeypad;
        case VK_SHIFT:
            return side(key_state, VK_LSHIFT, VK_RSHIFT);
        case VK_CONTROL:
            return side(key_state, VK_LCONTROL, VK_RCONTROL);
        case VK_MENU:
            return side(key_state, VK_LMENU, VK_RMENU);
        case VK_LWIN:
            return abi::kModIsLeft;
        case VK_RWIN:
            return abi::kModIsRight;
        default:
            break;
    }
    // The number pad's digits and operators, except its separator.
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_DIVIDE && virtual_key != VK_SEPARATOR) {
        // The range runs from 0x60 to 0x6F. The separator, 0x6C, falls through to the end and gets
        // 0.
        return abi::kModKeypad;
    }
    // Page, end, home and arrows: without the extended bit they come from the pad.
    if (virtual_key >= VK_PRIOR && virtual_key <= VK_DOWN) {
        // With Num Lock off, 8 on the pad arrives as VK_UP without the extended bit and counts as
        // keypad; the arrow key sends VK_UP with the bit and gets 0.
        return is_extended(lparam) ? 0 : abi::kModKeypad;
    }
    return 0;
}

InputAction key(abi::KeyEventKind kind, WPARAM wparam, LPARAM lparam, bool system, std::uint32_t modifiers) {
    InputAction action{Kind::Key};
    action.key.kind = kind;
    action.key.modifiers = modifiers;
    action.key.windows_key_code = static_cast<std::int32_t>(wparam);
    action.key.native_key_code = static_cast<std::int32_t>(lparam);
    action.key.is_system_key = system;
    return action;
}

// The meaning of `flag` depends on the kind: focus gained for Focus, forward for Navigate.
// `result` is the value for the window procedure to return, and some messages need TRUE there.
InputAction handled(Kind kind, LRESULT result = 0, bool flag = false) {
    InputAction action{kind};
    action.result = result;
    action.flag = flag;
    return action;
}

InputAction mouse(Kind kind, LPARAM lparam, WPARAM wparam, KeyStateQuery key_state) {
    InputAction action{kind};
    // These macros sign-extend each half, which keeps coordinates left of or above the origin
    // negative: a low word of 0xFFF6 is -10, not 65526.
    action.x = GET_X_LPARAM(lparam);
    action.y = GET_Y_LPARAM(lparam);
    action.modifiers = mouse_modifiers(wparam, key_state);
    return action;
}

InputAction click(abi::MouseButton button, bool up, WPARAM wparam, LPARAM lparam, KeyStateQuery key_state) {
    InputAction action = mouse(Kind::Click, lparam, wparam, key_state);
    action.button = button;
    action.mouse_up = up;
    // Only the press asks for the focus; the release that follows leaves it alone.
    action.take_focus = !up;
    return action;
}

InputAction key_down(UINT message, WPARAM wparam, LPARAM lparam, const InputContext& context) {
    const bool system = message == WM_SYSKEYDOWN;
    if (wparam == VK_BROWSER_BACK || wparam == VK_BROWSER_FORWARD) {
        // Taken before any modifiers are computed, so these keys navigate whatever else is held
        // and never reach the page as keys.
        return handled(Kind::Navigate, 0, wparam == VK_BROWSER_FORWARD);
    }
    const std::uint32_t modifiers = key_modifiers(wparam, lparam, context.key_state);
    // Alt+F4 arrives as a system key; with the alt key held it closes the window either way.
    if (wparam == VK_F4 && (modifiers & abi::kModAlt) != 0) {
        return handled(Kind::Quit);
    }
    if ((wparam == kKeyF || wparam == VK_F11) && context.video_playing) {
        return handled(Kind::ToggleFullscreen);
    }
    return key(abi::KeyEventKind::RawKeyDown, wparam, lparam, system, modifiers);
}

InputAction key_up(UINT message, WPARAM wparam, LPARAM lparam, const InputContext& context) {
    // The press was used up for navigation, so its release is swallowed too; otherwise the page
    // would see a key going up that never went down.
    if (wparam == VK_BROWSER_BACK || wparam == VK_BROWSER_FORWARD) {
        return handled(Kind::Nothing);
    }
    return key(abi::KeyEventKind::KeyUp, wparam, lparam, message == WM_SYSKEYUP,
               key_modifiers(wparam, lparam, context.key_state));
}

InputAction character(UINT message, WPARAM wparam, LPARAM lparam, const InputContext& context) {
    if (wparam == 0 || wparam > 0x10FFFE) {
        return handled(Kind::Nothing);
    }
    // A character has no key of its own to tell where it sits on the
    // keyboard: only the held keys and the locks count.
    InputAction action = key(abi::KeyEventKind::Char, wparam, lparam, message == WM_SYSCHAR,
                             key_modifiers(0, lparam, context.key_state));
    // Windows sends UTF-16 units, so a character beyond 16 bits comes as two messages: U+1F600
    // arrives as 0xD83D and then 0xDE00, each making an action of its own.
    action.key.character = static_cast<char16_t>(wparam & 0xFFFF);
    action.key.unmodified_character = action.key.character;
    return action;
}

InputAction wheel(WPARAM wparam, LPARAM lparam, KeyStateQuery key_state, bool horizontal) {
    // A wheel message packs the key flags into the low word of wParam and the signed delta into
    // the high word, so the flags are split off first. One notch is 120; a high word of 0xFF88 is
    // -120. Only one of the two deltas is set, the other stays 0.
    InputAction action = mouse(Kind::Wheel, lparam, GET_KEYSTATE_WPARAM(wparam), key_state);
    const std::int32_t delta = GET_WHEEL_DELTA_WPARAM(wparam);
    (horizontal ? action.delta_x : action.delta_y) = delta;
    return action;
}

}  // namespace

std::uint32_t key_modifiers(WPARAM virtual_key, LPARAM lparam, KeyStateQuery key_state) {
    std::uint32_t modifiers = 0;
    if (down(key_state, VK_SHIFT)) {
        modifiers |= abi::kModShift;
    }
    if (down(key_state, VK_CONTROL)) {
        modifiers |= abi::kModControl;
    }
    if (down(key_state, VK_MENU)) {
        modifiers |= abi::kModAlt;
    }
    // Locks are read from the low bit, so they count while switched on, not while the key is held.
    if (toggled(key_state, VK_CAPITAL)) {
        modifiers |= abi::kModCapsLock;
    }
    if (toggled(key_state, VK_NUMLOCK)) {
        modifiers |= abi::kModNumLock;
    }
    // A virtual key of 0 matches no case in location and adds nothing, which is how character()
    // leaves the position out.
    return modifiers | location(virtual_key, lparam, key_state);
}

std::uint32_t mouse_modifiers(WPARAM wparam, KeyStateQuery key_state) {
    std::uint32_t modifiers = 0;
    if (wparam & MK_SHIFT) {
        modifiers |= abi::kModShift;
    }
    if (wparam & MK_CONTROL) {
        modifiers |= abi::kModControl;
    }
    if (wparam & MK_LBUTTON) {
        modifiers |= abi::kModLeftButton;
    }
    if (wparam & MK_MBUTTON) {
        modifiers |= abi::kModMiddleButton;
    }
    if (wparam & MK_RBUTTON) {
        modifiers |= abi::kModRightButton;
    }
    // The wParam of a mouse message has no flag for Alt, so its state has to be queried.
    if (down(key_state, VK_MENU)) {
        modifiers |= abi::kModAlt;
    }
    return modifiers;
}

InputAction translate_input(UINT message, WPARAM wparam, LPARAM lparam, const InputContext& context) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return handled(Kind::Focus, 0, message == WM_SETFOCUS);
        case WM_SETCURSOR:
            // The low word is the hit-test code. Over borders and the caption the default handling
            // must stay in charge to show its own cursors; in the client area TRUE stops further
            // processing, so the cursor set there is kept.
            return LOWORD(lparam) == HTCLIENT ? handled(Kind::Cursor, TRUE) : InputAction{};
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return key_down(message, wparam, lparam, context);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return key_up(message, wparam, lparam, context);
        case WM_CHAR:
        case WM_SYSCHAR:
            return character(message, wparam, lparam, context);
        case WM_MOUSEMOVE:
            return mouse(Kind::Move, lparam, wparam, context.key_state);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return click(abi::MouseButton::Left, message == WM_LBUTTONUP, wparam, lparam, context.key_state);
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return click(abi::MouseButton::Middle, message == WM_MBUTTONUP, wparam, lparam, context.key_state);
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return click(abi::MouseButton::Right, message == WM_RBUTTONUP, wparam, lparam, context.key_state);
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            return wheel(wparam, lparam, context.key_state, message == WM_MOUSEHWHEEL);
        case WM_XBUTTONDOWN:
            // The second extra button goes forward and the other one back. Handled X button
            // messages return TRUE, unlike those of the other buttons.
            return handled(Kind::Navigate, TRUE, GET_XBUTTON_WPARAM(wparam) == XBUTTON2);
        case WM_XBUTTONUP:
            // The release has to be claimed as well: DefWindowProcW answers WM_XBUTTONUP with a
            // WM_APPCOMMAND, which would navigate a second time.
            return handled(Kind::Nothing, TRUE);
        case WM_MOUSELEAVE: {
            // WM_MOUSELEAVE carries no position, so 0 is passed for lParam and the point is then
            // set to (-1, -1), outside the client area.
            InputAction action = mouse(Kind::Move, 0, wparam, context.key_state);
            action.x = -1;
            action.y = -1;
            action.leave = true;
            return action;
        }
        case WM_APPCOMMAND: {
            const int command = GET_APPCOMMAND_LPARAM(lparam);
            if (command == APPCOMMAND_BROWSER_BACKWARD || command == APPCOMMAND_BROWSER_FORWARD) {
                return handled(Kind::Navigate, TRUE, command == APPCOMMAND_BROWSER_FORWARD);
            }
            // Other commands, such as the volume keys, go on to the default handling so that the
            // system can still act on them.
            return InputAction{};
        }
        default:
            return InputAction{};
    }
}

}  // namespace crv::windows
