// The way back from the platform into the browsers: the platform's input code
// feeds keyboard, mouse and focus events through the bridge, and asks for the
// window decorations to be re-evaluated through the refresh hook.
//
// The run installs both once, before the first browser exists. Input that the
// platform produces earlier finds no bridge and is dropped by the caller.
#pragma once

#include <cstdint>

namespace crv::platform_abi {

enum class KeyEventKind : std::int32_t {
    RawKeyDown = 0,
    KeyUp = 2,
    Char = 3
};
enum class MouseButton : std::int32_t {
    Left = 0,
    Middle = 1,
    Right = 2
};

// Modifier flags, with the values the browser uses.
inline constexpr std::uint32_t kModCapsLock = 1;
inline constexpr std::uint32_t kModShift = 2;
inline constexpr std::uint32_t kModControl = 4;
inline constexpr std::uint32_t kModAlt = 8;
inline constexpr std::uint32_t kModLeftButton = 16;
inline constexpr std::uint32_t kModMiddleButton = 32;
inline constexpr std::uint32_t kModRightButton = 64;
inline constexpr std::uint32_t kModNumLock = 256;
inline constexpr std::uint32_t kModKeypad = 512;
inline constexpr std::uint32_t kModIsLeft = 1024;
inline constexpr std::uint32_t kModIsRight = 2048;

struct KeyEvent {
    KeyEventKind kind = KeyEventKind::RawKeyDown;
    std::uint32_t modifiers = 0;
    std::int32_t windows_key_code = 0;
    std::int32_t native_key_code = 0;
    bool is_system_key = false;
    char16_t character = 0;
    char16_t unmodified_character = 0;
};

// Each operation forwards to the browser that currently receives input.
struct BrowserBridge {
    void (*key_event)(const KeyEvent& event);
    void (*mouse_click)(std::int32_t x, std::int32_t y, std::uint32_t modifiers, MouseButton button,
                        bool mouse_up, std::int32_t click_count);
    void (*mouse_move)(std::int32_t x, std::int32_t y, std::uint32_t modifiers, bool mouse_leave);
    void (*mouse_wheel)(std::int32_t x, std::int32_t y, std::uint32_t modifiers, std::int32_t delta_x,
                        std::int32_t delta_y);
    void (*focus_changed)(bool focused);
    void (*navigate)(bool forward);
    void (*reserved_7)();
};

// Stores the bridge; a second call is fatal.
void install_browser_bridge(const BrowserBridge& bridge);

// The installed bridge, or nullptr before the run installed one.
const BrowserBridge* browser_bridge();

using DecorationRefreshHook = void (*)();

// Stores the hook; later registrations are ignored.
void register_decoration_refresh_hook(DecorationRefreshHook hook);

// Calls the hook when one is registered.
void request_decoration_refresh();

}  // namespace crv::platform_abi
