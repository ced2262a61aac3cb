/*
 * Translates a Windows virtual key code into the DOM's key and code names. Letters, digits, the
 * numeric pad and function keys are computed from their code ranges, and the remaining known keys
 * come from a table that is searched last. No state is kept, and an unknown code gives two empty
 * names.
 */
#include "cef/src/chromium/dom_keys.h"

#include <algorithm>
#include <array>

namespace cef_runtime::chromium {

namespace {

// `key` is what the key produces and `code` its place on the keyboard, so two entries may share a
// key, as "-" does for Minus and NumpadSubtract. Modifiers are given their left-hand place.
struct NamedKey {
    int windows_key_code;
    const char* key;
    const char* code;
};

// Keys whose names do not follow from their code's range.
constexpr std::array<NamedKey, 47> kNamedKeys{{
    {0x08, "Backspace", "Backspace"},
    {0x09, "Tab", "Tab"},
    {0x0D, "Enter", "Enter"},
    {0x10, "Shift", "ShiftLeft"},
    {0x11, "Control", "ControlLeft"},
    {0x12, "Alt", "AltLeft"},
    {0x13, "Pause", "Pause"},
    {0x14, "CapsLock", "CapsLock"},
    {0x1B, "Escape", "Escape"},
    {0x20, " ", "Space"},
    {0x21, "PageUp", "PageUp"},
    {0x22, "PageDown", "PageDown"},
    {0x23, "End", "End"},
    {0x24, "Home", "Home"},
    {0x25, "ArrowLeft", "ArrowLeft"},
    {0x26, "ArrowUp", "ArrowUp"},
    {0x27, "ArrowRight", "ArrowRight"},
    {0x28, "ArrowDown", "ArrowDown"},
    {0x2D, "Insert", "Insert"},
    {0x2E, "Delete", "Delete"},
    {0x5B, "Meta", "MetaLeft"},
    {0x5D, "ContextMenu", "ContextMenu"},
    {0x6A, "*", "NumpadMultiply"},
    {0x6B, "+", "NumpadAdd"},
    {0x6D, "-", "NumpadSubtract"},
    {0x6E, ".", "NumpadDecimal"},
    {0x6F, "/", "NumpadDivide"},
    {0xA6, "BrowserBack", "BrowserBack"},
    {0xA7, "BrowserForward", "BrowserForward"},
    {0xAD, "AudioVolumeMute", "AudioVolumeMute"},
    {0xAE, "AudioVolumeDown", "AudioVolumeDown"},
    {0xAF, "AudioVolumeUp", "AudioVolumeUp"},
    {0xB0, "MediaTrackNext", "MediaTrackNext"},
    {0xB1, "MediaTrackPrevious", "MediaTrackPrevious"},
    {0xB2, "MediaStop", "MediaStop"},
    {0xB3, "MediaPlayPause", "MediaPlayPause"},
    {0xBA, ";", "Semicolon"},
    {0xBB, "=", "Equal"},
    {0xBC, ",", "Comma"},
    {0xBD, "-", "Minus"},
    {0xBE, ".", "Period"},
    {0xBF, "/", "Slash"},
    {0xC0, "`", "Backquote"},
    {0xDB, "[", "BracketLeft"},
    {0xDC, "\\", "Backslash"},
    {0xDD, "]", "BracketRight"},
    {0xDE, "'", "Quote"},
}};

}  // namespace

// Shift changes letters only: the 5 key stays "5" and the semicolon key ";" with it held.
DomKey dom_key(int windows_key_code, bool shift) {
    const int vk = windows_key_code;
    // The codes of letters equal their upper-case ASCII values. For 0x46 without shift, 70 - 65 +
    // 97 = 102 gives "f", and the code is "KeyF" either way.
    if (vk >= 'A' && vk <= 'Z') {
        const char letter = static_cast<char>(shift ? vk : vk - 'A' + 'a');
        return {std::string(1, letter), std::string("Key") + static_cast<char>(vk)};
    }
    if (vk >= '0' && vk <= '9') {
        return {std::string(1, static_cast<char>(vk)), std::string("Digit") + static_cast<char>(vk)};
    }
    // The numeric pad's digits: 0x65 becomes "5" and "Numpad5", so a page can tell it from the
    // "Digit5" of the top row.
    if (vk >= 0x60 && vk <= 0x69) {
        const char digit = static_cast<char>('0' + vk - 0x60);
        return {std::string(1, digit), std::string("Numpad") + digit};
    }
    // F1 to F12, where key and code are the same: 0x7B - 0x70 + 1 = 12 gives "F12".
    if (vk >= 0x70 && vk <= 0x7B) {
        const std::string name = "F" + std::to_string(vk - 0x70 + 1);
        return {name, name};
    }
    const auto found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [vk](const NamedKey& named) { return named.windows_key_code == vk; });
    if (found == kNamedKeys.end()) {
        return {};
    }
    return {found->key, found->code};
}

}  // namespace cef_runtime::chromium
