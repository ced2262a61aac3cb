// X keysyms turned into the Windows virtual key codes the browser expects,
// and X modifier state into the browser's modifier flags.
#pragma once

#include <cstdint>
#include <optional>

namespace crv::linux_platform {

// What a key is for the browser: its virtual key code and the location flags
// (keypad, left, right) that go with it.
struct KeyCode {
    std::int32_t windows_key_code = 0;
    std::uint32_t location = 0;

    bool operator==(const KeyCode&) const = default;
};

// The key for a keysym (an X `KeySym` value), none for keys the browser has
// no code for. Pass the keysym of the unshifted key, except on the keypad,
// where Num Lock decides between digits and navigation.
std::optional<KeyCode> key_code_for_keysym(unsigned long keysym);

// True for keysyms of the numeric keypad (XK_KP_*).
bool is_keypad_keysym(unsigned long keysym);

// The browser's modifier flags for an X event state (ShiftMask, LockMask,
// ControlMask, Mod1Mask for Alt, Mod2Mask for Num Lock, Button1..3Mask).
std::uint32_t modifiers_from_state(unsigned int state);

// The shift, control or alt flag a modifier key itself stands for, 0 for
// other keys: X reports the state before the key, the browser wants it to
// include a pressed modifier.
std::uint32_t modifier_of_keysym(unsigned long keysym);

}  // namespace crv::linux_platform
