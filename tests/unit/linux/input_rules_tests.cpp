// The pure rules of the input window: key codes, modifiers, cursor shapes,
// the fullscreen shortcut and the move-resize directions.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "linux/cursor_shapes.h"
#include "linux/fullscreen_key.h"
#include "linux/key_codes.h"
#include "linux/move_resize.h"
#include "platform_abi/browser_bridge.h"

namespace crv::linux_platform {
namespace {

namespace pa = platform_abi;

// Each row gives a keysym, the virtual key code expected for it and the location flag that tells
// apart keys sharing one code. Both Return keys give 0x0D, for example, and only the keypad one
// carries the keypad flag; left and right Shift share 0x10 in the same way.
TEST(KeyCodes, KeysymsMapToTheBrowsersVirtualKeys) {
    struct Row {
        unsigned long keysym;
        std::int32_t code;
        std::uint32_t location;
    };
    // Letters map without regard to case: the lower-case a gives 0x41 and the upper-case Z gives
    // 0x5A, the codes of the capitals. Keypad keys keep the code of what they do at the moment, so
    // the same block yields 0x60 for the digit 0 but 0x24 for Home.
    const Row rows[] = {
        {XK_a, 0x41, 0},
        {XK_Z, 0x5A, 0},
        {XK_0, 0x30, 0},
        {XK_9, 0x39, 0},
        {XK_F1, 0x70, 0},
        {XK_F11, 0x7A, 0},
        {XK_F24, 0x87, 0},
        {XK_Return, 0x0D, 0},
        {XK_KP_Enter, 0x0D, pa::kModKeypad},
        {XK_BackSpace, 0x08, 0},
        {XK_Tab, 0x09, 0},
        {XK_ISO_Left_Tab, 0x09, 0},
        {XK_Escape, 0x1B, 0},
        {XK_space, 0x20, 0},
        {XK_Prior, 0x21, 0},
        {XK_Next, 0x22, 0},
        {XK_Left, 0x25, 0},
        {XK_Down, 0x28, 0},
        {XK_Delete, 0x2E, 0},
        {XK_KP_0, 0x60, pa::kModKeypad},
        {XK_KP_9, 0x69, pa::kModKeypad},
        {XK_KP_Home, 0x24, pa::kModKeypad},
        {XK_KP_Delete, 0x2E, pa::kModKeypad},
        {XK_KP_Divide, 0x6F, pa::kModKeypad},
        {XK_Shift_L, 0x10, pa::kModIsLeft},
        {XK_Shift_R, 0x10, pa::kModIsRight},
        {XK_Control_R, 0x11, pa::kModIsRight},
        {XK_Alt_L, 0x12, pa::kModIsLeft},
        {XK_Super_L, 0x5B, pa::kModIsLeft},
        {XK_Num_Lock, 0x90, pa::kModKeypad},
        {XK_semicolon, 0xBA, 0},
        {XK_minus, 0xBD, 0},
        {XK_slash, 0xBF, 0},
        {XK_grave, 0xC0, 0},
        {XK_bracketleft, 0xDB, 0},
        {XK_apostrophe, 0xDE, 0},
        {XF86XK_Back, 0xA6, 0},
        {XF86XK_Forward, 0xA7, 0},
        {XF86XK_AudioPlay, 0xB3, 0},
    };
    for (const Row& row : rows) {
        const std::optional<KeyCode> code = key_code_for_keysym(row.keysym);
        // An empty result has to end the test here, since the next line dereferences it.
        ASSERT_TRUE(code) << std::hex << row.keysym;
        EXPECT_EQ(*code, (KeyCode{row.code, row.location})) << std::hex << row.keysym;
    }
    EXPECT_FALSE(key_code_for_keysym(XK_exclam));  // a shifted symbol has no key of its own
    EXPECT_FALSE(key_code_for_keysym(NoSymbol));
    EXPECT_TRUE(is_keypad_keysym(XK_KP_7));
    EXPECT_FALSE(is_keypad_keysym(XK_7));
}

// The state mask describes what was held according to the X server, while the keysym function
// names the one flag that belongs to a modifier key. Left and right variants give the same flag,
// and an ordinary key gives zero.
TEST(KeyCodes, ModifiersFollowTheStateAndThePressedModifierKey) {
    EXPECT_EQ(modifiers_from_state(0), 0U);
    EXPECT_EQ(modifiers_from_state(ShiftMask | ControlMask | Mod1Mask),
              pa::kModShift | pa::kModControl | pa::kModAlt);
    EXPECT_EQ(modifiers_from_state(LockMask | Mod2Mask), pa::kModCapsLock | pa::kModNumLock);
    EXPECT_EQ(modifiers_from_state(Button1Mask | Button2Mask | Button3Mask),
              pa::kModLeftButton | pa::kModMiddleButton | pa::kModRightButton);
    // Mod4 (the Super key) has no flag of its own.
    EXPECT_EQ(modifiers_from_state(Mod4Mask), 0U);
    EXPECT_EQ(modifier_of_keysym(XK_Shift_R), pa::kModShift);
    EXPECT_EQ(modifier_of_keysym(XK_Control_L), pa::kModControl);
    EXPECT_EQ(modifier_of_keysym(XK_Alt_R), pa::kModAlt);
    EXPECT_EQ(modifier_of_keysym(XK_a), 0U);
}

// Several cursor types may share one glyph, as 4 and 34 both do with the watch. The value -1,
// which is no real type, falls back to the arrow.
TEST(CursorShapes, EachBrowserCursorHasAnXShapeAndNoneHidesThePointer) {
    const std::pair<pa::CursorType, unsigned int> rows[] = {
        {0, XC_left_ptr},
        {1, XC_crosshair},
        {2, XC_hand2},
        {3, XC_xterm},
        {4, XC_watch},
        {5, XC_question_arrow},
        {6, XC_right_side},
        {7, XC_top_side},
        {13, XC_left_side},
        {15, XC_sb_h_double_arrow},
        {14, XC_sb_v_double_arrow},
        {29, XC_fleur},
        {34, XC_watch},
        {38, XC_circle},
        {41, XC_hand2},
        {45, XC_left_ptr},
        {-1, XC_left_ptr},
    };
    for (const auto& [type, glyph] : rows) {
        EXPECT_EQ(cursor_glyph(type), glyph) << type;
    }
    // An empty result is distinct from the arrow fallback: it tells the caller that there is no
    // glyph to show.
    EXPECT_FALSE(cursor_glyph(37));
}

// Both conditions must hold: the key code is one of the two, 0x46 for F or 0x7A for F11, and the
// second argument is true.
TEST(FullscreenShortcut, OnlyFAndF11WhileAVideoPlays) {
    EXPECT_TRUE(is_fullscreen_shortcut(0x46, true));
    EXPECT_TRUE(is_fullscreen_shortcut(0x7A, true));
    EXPECT_FALSE(is_fullscreen_shortcut(0x47, true));
    EXPECT_FALSE(is_fullscreen_shortcut(0x46, false));
    EXPECT_FALSE(is_fullscreen_shortcut(0x7A, false));
}

TEST(MoveResize, EdgeSetsMapToTheWindowManagersDirections) {
    // The direction numbers run clockwise from the top left corner at 0 to the left edge at 7, so
    // corners are even and edges are odd.
    const std::pair<std::uint32_t, long> rows[] = {
        {kEdgeTop | kEdgeLeft, 0},
        {kEdgeTop, 1},
        {kEdgeTop | kEdgeRight, 2},
        {kEdgeRight, 3},
        {kEdgeBottom | kEdgeRight, 4},
        {kEdgeBottom, 5},
        {kEdgeBottom | kEdgeLeft, 6},
        {kEdgeLeft, 7},
    };
    for (const auto& [edges, direction] : rows) {
        EXPECT_EQ(resize_direction(edges), direction) << edges;
    }
    // No edge at all, two opposite edges and values outside the eight rows above must give no
    // direction rather than a wrong one.
    for (const std::uint32_t nonsense : {0U, kEdgeTop | kEdgeBottom, kEdgeLeft | kEdgeRight, 16U, 15U}) {
        EXPECT_FALSE(resize_direction(nonsense)) << nonsense;
    }
}

}  // namespace
}  // namespace crv::linux_platform
