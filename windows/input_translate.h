// What the input window does with each window message: the decisions of the
// window procedure, apart from the calls that carry them out, so tests can
// drive every row with made-up messages and key states.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform_abi/browser_bridge.h"

namespace crv::windows {

// GetKeyState's answer for a virtual key: the high bit set while the key is
// down, the low bit while a lock key is on.
using KeyStateQuery = SHORT (*)(int virtual_key);

// Modifier flags of a key message for `virtual_key` with its lParam.
std::uint32_t key_modifiers(WPARAM virtual_key, LPARAM lparam, KeyStateQuery key_state);

// Modifier flags of a mouse message from its wParam key flags, plus alt.
std::uint32_t mouse_modifiers(WPARAM wparam, KeyStateQuery key_state);

struct InputAction {
    enum class Kind {
        Default,           // DefWindowProcW
        Nothing,           // handled, nothing to send
        Key,               // key_event(key)
        Click,             // mouse_click(x, y, modifiers, button, mouse_up, click count)
        Move,              // mouse_move(x, y, modifiers, leave)
        Wheel,             // mouse_wheel at the screen point x, y (to be made client), deltas
        Focus,             // focus_changed(flag)
        Navigate,          // navigate(flag = forward)
        Quit,              // quit request
        ToggleFullscreen,  // toggle_fullscreen
        Cursor,            // show the cursor for the stored type
    };
    Kind kind = Kind::Default;
    LRESULT result = 0;
    platform_abi::KeyEvent key;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t modifiers = 0;
    platform_abi::MouseButton button = platform_abi::MouseButton::Left;
    bool mouse_up = false;
    bool leave = false;
    std::int32_t delta_x = 0;
    std::int32_t delta_y = 0;
    bool flag = false;
    // A button press first takes the keyboard focus for the input window.
    bool take_focus = false;
};

struct InputContext {
    KeyStateQuery key_state = nullptr;
    // A video is playing: "F" and F11 switch fullscreen instead of reaching the page.
    bool video_playing = false;
};

InputAction translate_input(UINT message, WPARAM wparam, LPARAM lparam, const InputContext& context);

}  // namespace crv::windows
