/*
 * Checks how window messages turn into modifier flags, input actions and system cursors by calling
 * the translating functions directly, with no window or message loop. The keyboard is the global
 * table g_keys: set_keys rewrites it, fake_key_state reads it, and translate passes that reader on
 * in the InputContext. A test must therefore set the keys before it translates, or it sees those
 * left by the case before. The table tests put the row's name or number in the trace, so a failure
 * tells which row it was.
 */
#include "windows/input_translate.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "windows/cursor_shapes.h"

namespace crv::windows {
namespace {

namespace abi = platform_abi;
using Kind = InputAction::Kind;

// A made-up keyboard: which keys are held and which locks are on.
std::array<SHORT, 256> g_keys{};

// Answers in the form of GetKeyState. The mask keeps the index within the 256 entries.
SHORT fake_key_state(int virtual_key) { return g_keys[static_cast<std::size_t>(virtual_key) & 0xFF]; }

// Clears the whole table first, so a call with empty lists releases every key and lock. A key
// named in both lists ends up with both bits, 0x8001.
void set_keys(std::initializer_list<int> held, std::initializer_list<int> locked = {}) {
    g_keys.fill(0);
    for (const int key : held) {
        // The high bit means the key is down; as a SHORT the value is negative.
        g_keys[static_cast<std::size_t>(key)] = static_cast<SHORT>(0x8000);
    }
    for (const int key : locked) {
        // The low bit means the lock is on. It is or-ed in so that it does not wipe out a held bit
        // set above.
        g_keys[static_cast<std::size_t>(key)] |= 1;
    }
}

// Bit 24 of a key message's lParam, the extended-key flag, tells apart keys that share a virtual
// key code.
constexpr LPARAM kExtended = 1 << 24;

// The extended bit reads in opposite ways: for Enter it means the number pad, while for arrows,
// Insert, Delete and the paging keys it means the separate keys, so VK_LEFT with 0 is a pad key.
// The side of Shift, Control and Alt comes from which sided key is held, and with neither held no
// side is given. The Windows keys have a code for each side.
TEST(KeyModifiers, HeldKeysLocksAndWhereTheKeyIs) {
    struct Case {
        const char* name;
        std::initializer_list<int> held, locked;
        WPARAM key;
        LPARAM lparam;
        std::uint32_t modifiers;
    };
    const Case cases[] = {
        {"plain letter", {}, {}, 'A', 0, 0},
        {"shift, control, alt", {VK_SHIFT, VK_CONTROL, VK_MENU}, {}, 'A', 0, abi::kModShift | abi::kModControl | abi::kModAlt},
        {"caps and num lock on", {}, {VK_CAPITAL, VK_NUMLOCK}, 'A', 0, abi::kModCapsLock | abi::kModNumLock},
        {"enter on the pad", {}, {}, VK_RETURN, kExtended, abi::kModKeypad},
        {"main enter", {}, {}, VK_RETURN, 0, 0},
        {"pad digit", {}, {}, VK_NUMPAD7, 0, abi::kModKeypad},
        {"pad divide", {}, {}, VK_DIVIDE, kExtended, abi::kModKeypad},
        {"pad separator is not", {}, {}, VK_SEPARATOR, 0, 0},
        {"clear", {}, {}, VK_CLEAR, 0, abi::kModKeypad},
        {"num lock key", {}, {VK_NUMLOCK}, VK_NUMLOCK, 0, abi::kModKeypad | abi::kModNumLock},
        {"arrow from the pad", {}, {}, VK_LEFT, 0, abi::kModKeypad},
        {"arrow key", {}, {}, VK_LEFT, kExtended, 0},
        {"page up from the pad", {}, {}, VK_PRIOR, 0, abi::kModKeypad},
        {"delete key", {}, {}, VK_DELETE, kExtended, 0},
        {"insert from the pad", {}, {}, VK_INSERT, 0, abi::kModKeypad},
        {"left shift", {VK_SHIFT, VK_LSHIFT}, {}, VK_SHIFT, 0, abi::kModShift | abi::kModIsLeft},
        {"right shift", {VK_SHIFT, VK_RSHIFT}, {}, VK_SHIFT, 0, abi::kModShift | abi::kModIsRight},
        {"right control", {VK_CONTROL, VK_RCONTROL}, {}, VK_CONTROL, kExtended, abi::kModControl | abi::kModIsRight},
        {"left alt", {VK_MENU, VK_LMENU}, {}, VK_MENU, 0, abi::kModAlt | abi::kModIsLeft},
        {"shift of no known side", {VK_SHIFT}, {}, VK_SHIFT, 0, abi::kModShift},
        {"left windows key", {}, {}, VK_LWIN, kExtended, abi::kModIsLeft},
        {"right windows key", {}, {}, VK_RWIN, kExtended, abi::kModIsRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_keys(c.held, c.locked);
        // Compares the whole mask, so a flag too many fails the row just as a missing one does.
        EXPECT_EQ(key_modifiers(c.key, c.lparam, fake_key_state), c.modifiers);
    }
}

TEST(MouseModifiers, ButtonsShiftControlAndAlt) {
    // With no key held in the table, the Shift and Control flags below can only come from the
    // message's wParam.
    set_keys({});
    EXPECT_EQ(mouse_modifiers(MK_LBUTTON | MK_SHIFT, fake_key_state), abi::kModLeftButton | abi::kModShift);
    EXPECT_EQ(mouse_modifiers(MK_MBUTTON | MK_RBUTTON | MK_CONTROL, fake_key_state),
              abi::kModMiddleButton | abi::kModRightButton | abi::kModControl);
    // The wParam of a mouse message has no bit for Alt, so that one has to be read from the
    // keyboard.
    set_keys({VK_MENU});
    EXPECT_EQ(mouse_modifiers(0, fake_key_state), abi::kModAlt);
}

InputAction translate(UINT message, WPARAM wparam, LPARAM lparam, bool video_playing = false) {
    return translate_input(message, wparam, lparam, InputContext{fake_key_state, video_playing});
}

// Each row fixes both the kind of action and the value the window procedure answers. The two are
// independent: releasing the back button leads to nothing, yet is answered TRUE, as the system
// asks of a handled X button message. Ctrl, Shift and the like do not matter here; the one key
// held in these rows is Alt, which turns F4 into a quit.
TEST(TranslateInput, WhereEachMessageGoesAndWhatItAnswers) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        // Only the press of F or F11 is affected by this; the release of F still goes out as a
        // key.
        bool video_playing;
        std::initializer_list<int> held;
        Kind kind;
        LRESULT result;
    };
    const Case cases[] = {
        {"focus gained", WM_SETFOCUS, 0, 0, false, {}, Kind::Focus, 0},
        {"focus lost", WM_KILLFOCUS, 0, 0, false, {}, Kind::Focus, 0},
        {"cursor over the client", WM_SETCURSOR, 0, HTCLIENT, false, {}, Kind::Cursor, TRUE},
        {"cursor over a border", WM_SETCURSOR, 0, HTLEFT, false, {}, Kind::Default, 0},
        {"browser back key", WM_KEYDOWN, VK_BROWSER_BACK, 0, false, {}, Kind::Navigate, 0},
        {"browser forward as system key", WM_SYSKEYDOWN, VK_BROWSER_FORWARD, 0, false, {}, Kind::Navigate, 0},
        {"browser key released", WM_KEYUP, VK_BROWSER_BACK, 0, false, {}, Kind::Nothing, 0},
        {"alt+F4", WM_SYSKEYDOWN, VK_F4, 0, false, {VK_MENU}, Kind::Quit, 0},
        {"alt+F4 as a plain key down", WM_KEYDOWN, VK_F4, 0, false, {VK_MENU}, Kind::Quit, 0},
        {"F4 alone", WM_KEYDOWN, VK_F4, 0, false, {}, Kind::Key, 0},
        {"F while a video plays", WM_KEYDOWN, 'F', 0, true, {}, Kind::ToggleFullscreen, 0},
        {"F11 while a video plays", WM_SYSKEYDOWN, VK_F11, 0, true, {}, Kind::ToggleFullscreen, 0},
        {"F with nothing playing", WM_KEYDOWN, 'F', 0, false, {}, Kind::Key, 0},
        {"F released while a video plays", WM_KEYUP, 'F', 0, true, {}, Kind::Key, 0},
        {"character", WM_CHAR, 'a', 0, false, {}, Kind::Key, 0},
        {"character 0", WM_CHAR, 0, 0, false, {}, Kind::Nothing, 0},
        {"character past the last code point", WM_SYSCHAR, 0x10FFFF, 0, false, {}, Kind::Nothing, 0},
        {"dead key", WM_DEADCHAR, '^', 0, false, {}, Kind::Default, 0},
        {"move", WM_MOUSEMOVE, 0, MAKELPARAM(5, 6), false, {}, Kind::Move, 0},
        {"left press", WM_LBUTTONDOWN, MK_LBUTTON, 0, false, {}, Kind::Click, 0},
        {"right release", WM_RBUTTONUP, 0, 0, false, {}, Kind::Click, 0},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, false, {}, Kind::Wheel, 0},
        {"back button", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 0, false, {}, Kind::Navigate, TRUE},
        {"back button released", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0, false, {}, Kind::Nothing, TRUE},
        {"leave", WM_MOUSELEAVE, 0, 0, false, {}, Kind::Move, 0},
        {"app command back", WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_BACKWARD), false, {}, Kind::Navigate, TRUE},
        {"app command volume", WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_VOLUME_UP), false, {}, Kind::Default, 0},
        {"anything else", WM_PAINT, 0, 0, false, {}, Kind::Default, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, so the Alt of the Alt+F4 rows does not carry over to "F4 alone".
        set_keys(c.held);
        const InputAction action = translate(c.message, c.wparam, c.lparam, c.video_playing);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.result, c.result);
    }
}

TEST(TranslateInput, KeyEventsCarryTheMessage) {
    set_keys({VK_CONTROL});
    // The lParam holds a repeat count of 1, scan code 0x1E and bit 29, which says Alt is down. The
    // event carries it whole as the native code, but its modifiers come from the key table, so
    // only Control is expected.
    const InputAction down = translate(WM_SYSKEYDOWN, 'A', 0x201E0001);
    EXPECT_EQ(down.key.kind, abi::KeyEventKind::RawKeyDown);
    EXPECT_EQ(down.key.windows_key_code, 'A');
    EXPECT_EQ(down.key.native_key_code, 0x201E0001);
    EXPECT_TRUE(down.key.is_system_key);
    EXPECT_EQ(down.key.modifiers, abi::kModControl);
    EXPECT_EQ(down.key.character, 0);

    // Bits 30 and 31 are set as in a real release. WM_KEYUP is not a system message, so
    // is_system_key is false.
    const InputAction up = translate(WM_KEYUP, 'A', 0xC01E0001);
    EXPECT_EQ(up.key.kind, abi::KeyEventKind::KeyUp);
    EXPECT_FALSE(up.key.is_system_key);

    // The code of "a" is also the number pad's 1 key; a character is not a
    // key, so it carries no keypad flag.
    set_keys({VK_SHIFT}, {VK_CAPITAL});
    EXPECT_EQ(translate(WM_CHAR, 'a', 0x001E0001).key.modifiers, abi::kModShift | abi::kModCapsLock);

    // Code points beyond 16 bits keep only their low 16 bits as characters.
    const InputAction character = translate(WM_CHAR, 0x1F3AC, 0x00000001);
    EXPECT_EQ(character.key.kind, abi::KeyEventKind::Char);
    // The full code point stays in the key code; only the two 16-bit character fields are cut,
    // from 0x1F3AC to 0xF3AC.
    EXPECT_EQ(character.key.windows_key_code, 0x1F3AC);
    EXPECT_EQ(character.key.character, u'\xF3AC');
    EXPECT_EQ(character.key.unmodified_character, u'\xF3AC');
}

TEST(TranslateInput, MouseMessagesCarryPositionButtonAndDeltas) {
    set_keys({});
    // Coordinates are signed 16-bit halves: -3 is packed as 0xFFFD and must come back as -3, not
    // 65533.
    const InputAction press = translate(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(-3, 40));
    EXPECT_EQ(press.x, -3);
    EXPECT_EQ(press.y, 40);
    EXPECT_EQ(press.button, abi::MouseButton::Middle);
    EXPECT_FALSE(press.mouse_up);
    EXPECT_TRUE(press.take_focus);
    EXPECT_EQ(press.modifiers, abi::kModMiddleButton);

    const InputAction release = translate(WM_MBUTTONUP, 0, MAKELPARAM(1, 2));
    EXPECT_TRUE(release.mouse_up);
    // Only the press takes the focus.
    EXPECT_FALSE(release.take_focus);

    // The high word of wParam is the signed wheel distance and the low word holds the button and
    // key flags. Here -240 is packed as 0xFF10, two notches of 120 towards the user.
    const InputAction wheel = translate(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)),
                                        MAKELPARAM(700, 500));
    EXPECT_EQ(wheel.x, 700);  // a screen point, made client by the window
    EXPECT_EQ(wheel.delta_x, 0);
    EXPECT_EQ(wheel.delta_y, -240);
    EXPECT_EQ(wheel.modifiers, abi::kModShift);

    // The horizontal wheel packs its distance the same way, but it lands in delta_x.
    const InputAction sideways = translate(WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(sideways.delta_x, 120);
    EXPECT_EQ(sideways.delta_y, 0);

    const InputAction leave = translate(WM_MOUSELEAVE, 0, 0);
    // The leave message carries no position. The fixed -1,-1 lies outside the client area, whereas
    // reading its lParam of 0 would give the top left corner.
    EXPECT_EQ(leave.x, -1);
    EXPECT_EQ(leave.y, -1);
    EXPECT_TRUE(leave.leave);

    // For navigation the flag means forward: set for XBUTTON2 and the forward command, clear for
    // XBUTTON1.
    EXPECT_TRUE(translate(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), 0).flag);
    EXPECT_FALSE(translate(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 0).flag);
    EXPECT_TRUE(translate(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_BROWSER_FORWARD)).flag);
}

// Several types may share one cursor, as 2 and 42 do. Type 37 gives a null cursor, which is
// different from a type without an entry of its own: -1, 21 and 45 fall back to the arrow.
TEST(CursorShapes, BrowserTypesMapToSystemCursors) {
    struct Case {
        platform_abi::CursorType type;
        LPCWSTR cursor;
    };
    const Case cases[] = {
        {0, IDC_ARROW},
        {1, IDC_CROSS},
        {2, IDC_HAND},
        {42, IDC_HAND},
        {3, IDC_IBEAM},
        {4, IDC_WAIT},
        {5, IDC_HELP},
        {15, IDC_SIZEWE},
        {19, IDC_SIZENS},
        {16, IDC_SIZENESW},
        {17, IDC_SIZENWSE},
        {29, IDC_SIZEALL},
        {44, IDC_SIZEALL},
        {34, IDC_APPSTARTING},
        {38, IDC_NO},
        {37, nullptr},
        {45, IDC_ARROW},
        {-1, IDC_ARROW},
        {21, IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The IDC names are small resource numbers cast to pointers, so comparing the pointers
        // compares the cursors.
        EXPECT_EQ(system_cursor_for(c.type), c.cursor);
    }
}

}  // namespace
}  // namespace crv::windows
