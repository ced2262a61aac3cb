/*
 * Translates X keysyms and event state masks by range arithmetic and table lookup, with no X
 * connection and no state kept between calls. A keysym is tried against the contiguous ranges
 * first (letters, digits, keypad digits, function keys) and then against a table of single keys; a
 * miss in both gives no key code. The location flags come with the key code, whereas shift,
 * control and alt come from two separate functions, one reading the event's state mask and the
 * other the keysym of the key itself.
 */
#include "linux/key_codes.h"

#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

#include "platform_abi/browser_bridge.h"

namespace crv::linux_platform {

namespace pa = platform_abi;

namespace {

// Rows are matched by exact keysym, and several may share a code: XK_Tab and XK_ISO_Left_Tab both
// give 0x09. Where the code alone can't tell two keys apart, the location does, as for XK_Shift_L
// and XK_Shift_R, which are both 0x10.
struct KeyRow {
    unsigned long keysym;
    std::int32_t windows_key_code;
    std::uint32_t location;
};

// The keypad flag separates keys such as XK_KP_Enter from XK_Return, since both have the code
// 0x0D.
constexpr std::uint32_t kKeypad = pa::kModKeypad;
constexpr std::uint32_t kLeft = pa::kModIsLeft;
constexpr std::uint32_t kRight = pa::kModIsRight;

// Keys outside the letter, digit and function-key ranges handled in code.
constexpr std::array kKeys{
    KeyRow{XK_BackSpace, 0x08, 0},
    KeyRow{XK_Tab, 0x09, 0},
    KeyRow{XK_ISO_Left_Tab, 0x09, 0},
    KeyRow{XK_Clear, 0x0C, 0},
    KeyRow{XK_Return, 0x0D, 0},
    KeyRow{XK_Pause, 0x13, 0},
    KeyRow{XK_Caps_Lock, 0x14, 0},
    KeyRow{XK_Escape, 0x1B, 0},
    KeyRow{XK_space, 0x20, 0},
    KeyRow{XK_Prior, 0x21, 0},
    KeyRow{XK_Next, 0x22, 0},
    KeyRow{XK_End, 0x23, 0},
    KeyRow{XK_Home, 0x24, 0},
    KeyRow{XK_Left, 0x25, 0},
    KeyRow{XK_Up, 0x26, 0},
    KeyRow{XK_Right, 0x27, 0},
    KeyRow{XK_Down, 0x28, 0},
    KeyRow{XK_Select, 0x29, 0},
    KeyRow{XK_Print, 0x2C, 0},
    KeyRow{XK_Execute, 0x2B, 0},
    KeyRow{XK_Insert, 0x2D, 0},
    KeyRow{XK_Delete, 0x2E, 0},
    KeyRow{XK_Help, 0x2F, 0},
    KeyRow{XK_Super_L, 0x5B, kLeft},
    KeyRow{XK_Super_R, 0x5C, kRight},
    KeyRow{XK_Menu, 0x5D, 0},
    KeyRow{XK_Num_Lock, 0x90, kKeypad},
    KeyRow{XK_Scroll_Lock, 0x91, 0},
    KeyRow{XK_Shift_L, 0x10, kLeft},
    KeyRow{XK_Shift_R, 0x10, kRight},
    KeyRow{XK_Control_L, 0x11, kLeft},
    KeyRow{XK_Control_R, 0x11, kRight},
    KeyRow{XK_Alt_L, 0x12, kLeft},
    KeyRow{XK_Alt_R, 0x12, kRight},
    KeyRow{XK_Meta_L, 0x12, kLeft},
    KeyRow{XK_Meta_R, 0x12, kRight},
    KeyRow{XK_ISO_Level3_Shift, 0x12, kRight},
    // Punctuation of a US layout, by the unshifted symbol.
    KeyRow{XK_semicolon, 0xBA, 0},
    KeyRow{XK_equal, 0xBB, 0},
    KeyRow{XK_comma, 0xBC, 0},
    KeyRow{XK_minus, 0xBD, 0},
    KeyRow{XK_period, 0xBE, 0},
    KeyRow{XK_slash, 0xBF, 0},
    KeyRow{XK_grave, 0xC0, 0},
    KeyRow{XK_bracketleft, 0xDB, 0},
    KeyRow{XK_backslash, 0xDC, 0},
    KeyRow{XK_bracketright, 0xDD, 0},
    KeyRow{XK_apostrophe, 0xDE, 0},
    KeyRow{XK_less, 0xE2, 0},
    // The numeric keypad: digits with Num Lock on, navigation without.
    KeyRow{XK_KP_Enter, 0x0D, kKeypad},
    KeyRow{XK_KP_Multiply, 0x6A, kKeypad},
    KeyRow{XK_KP_Add, 0x6B, kKeypad},
    KeyRow{XK_KP_Separator, 0x6C, kKeypad},
    KeyRow{XK_KP_Subtract, 0x6D, kKeypad},
    KeyRow{XK_KP_Decimal, 0x6E, kKeypad},
    KeyRow{XK_KP_Divide, 0x6F, kKeypad},
    KeyRow{XK_KP_Begin, 0x0C, kKeypad},
    KeyRow{XK_KP_Home, 0x24, kKeypad},
    KeyRow{XK_KP_End, 0x23, kKeypad},
    KeyRow{XK_KP_Prior, 0x21, kKeypad},
    KeyRow{XK_KP_Next, 0x22, kKeypad},
    KeyRow{XK_KP_Left, 0x25, kKeypad},
    KeyRow{XK_KP_Up, 0x26, kKeypad},
    KeyRow{XK_KP_Right, 0x27, kKeypad},
    KeyRow{XK_KP_Down, 0x28, kKeypad},
    KeyRow{XK_KP_Insert, 0x2D, kKeypad},
    KeyRow{XK_KP_Delete, 0x2E, kKeypad},
    KeyRow{XK_KP_Space, 0x20, kKeypad},
    KeyRow{XK_KP_Tab, 0x09, kKeypad},
    KeyRow{XK_KP_Equal, 0xBB, kKeypad},
    // Browser and media keys.
    KeyRow{XF86XK_Back, 0xA6, 0},
    KeyRow{XF86XK_Forward, 0xA7, 0},
    KeyRow{XF86XK_Reload, 0xA8, 0},
    KeyRow{XF86XK_Stop, 0xA9, 0},
    KeyRow{XF86XK_Search, 0xAA, 0},
    KeyRow{XF86XK_Favorites, 0xAB, 0},
    KeyRow{XF86XK_HomePage, 0xAC, 0},
    KeyRow{XF86XK_AudioMute, 0xAD, 0},
    KeyRow{XF86XK_AudioLowerVolume, 0xAE, 0},
    KeyRow{XF86XK_AudioRaiseVolume, 0xAF, 0},
    KeyRow{XF86XK_AudioNext, 0xB0, 0},
    KeyRow{XF86XK_AudioPrev, 0xB1, 0},
    KeyRow{XF86XK_AudioStop, 0xB2, 0},
    KeyRow{XF86XK_AudioPlay, 0xB3, 0},
    KeyRow{XF86XK_AudioPause, 0xB3, 0},
};

}  // namespace

bool is_keypad_keysym(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

std::optional<KeyCode> key_code_for_keysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) {
        // Both letter cases end in the code of the capital letter: XK_c is XK_a + 2, so it gives
        // 'A' + 2 = 0x43, the same as XK_C.
        return KeyCode{static_cast<std::int32_t>('A' + (keysym - XK_a)), 0};
    }
    if (keysym >= XK_A && keysym <= XK_Z) {
        return KeyCode{static_cast<std::int32_t>('A' + (keysym - XK_A)), 0};
    }
    if (keysym >= XK_0 && keysym <= XK_9) {
        // The codes are the ASCII digits: XK_7 gives '0' + 7 = 0x37.
        return KeyCode{static_cast<std::int32_t>('0' + (keysym - XK_0)), 0};
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
        // Keypad digits have codes of their own: XK_KP_5 gives 0x60 + 5 = 0x65, while the 5 of the
        // main block is 0x35.
        return KeyCode{static_cast<std::int32_t>(0x60 + (keysym - XK_KP_0)), kKeypad};
    }
    if (keysym >= XK_F1 && keysym <= XK_F24) {
        // XK_F5 gives 0x70 + 4 = 0x74, and the last one, XK_F24, gives 0x70 + 23 = 0x87.
        return KeyCode{static_cast<std::int32_t>(0x70 + (keysym - XK_F1)), 0};
    }
    // A linear search, so the rows need no sorting; if a keysym were listed twice, the first row
    // would win.
    for (const KeyRow& row : kKeys) {
        if (row.keysym == keysym) {
            return KeyCode{row.windows_key_code, row.location};
        }
    }
    return std::nullopt;
}

std::uint32_t modifiers_from_state(unsigned int state) {
    struct Bit {
        unsigned int mask;
        std::uint32_t flag;
    };
    // Alt is taken to be on Mod1 and Num Lock on Mod2; the server's modifier mapping is not
    // consulted. State bits without a row here, such as Mod4Mask, are dropped.
    constexpr std::array kBits{
        Bit{ShiftMask, pa::kModShift},
        Bit{LockMask, pa::kModCapsLock},
        Bit{ControlMask, pa::kModControl},
        Bit{Mod1Mask, pa::kModAlt},
        Bit{Mod2Mask, pa::kModNumLock},
        Bit{Button1Mask, pa::kModLeftButton},
        Bit{Button2Mask, pa::kModMiddleButton},
        Bit{Button3Mask, pa::kModRightButton},
    };
    std::uint32_t flags = 0;
    // Flags add up: ShiftMask with Button1Mask gives kModShift | kModLeftButton, and a state of 0
    // gives 0.
    for (const Bit& bit : kBits) {
        if ((state & bit.mask) != 0) {
            flags |= bit.flag;
        }
    }
    return flags;
}

// Left and right keys give the same flag here; the side is told only by the location from
// `key_code_for_keysym`.
std::uint32_t modifier_of_keysym(unsigned long keysym) {
    switch (keysym) {
        case XK_Shift_L:
        case XK_Shift_R:
            return pa::kModShift;
        case XK_Control_L:
        case XK_Control_R:
            return pa::kModControl;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            return pa::kModAlt;
        // Lock keys end here too, and so does XK_ISO_Level3_Shift: it has Alt's code 0x12 in the
        // table but adds no alt flag.
        default:
            return 0;
    }
}

}  // namespace crv::linux_platform
