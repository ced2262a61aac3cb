/*
 * Maps cursor type numbers to glyphs of the X cursor font, which has fewer shapes, so several
 * types share one. An empty result means that no glyph is to be shown, which a caller must keep
 * apart from the arrow.
 */
#include "linux/cursor_shapes.h"

#include <X11/cursorfont.h>

namespace crv::linux_platform {

namespace {
constexpr platform_abi::CursorType kCursorNone = 37;
}  // namespace

std::optional<unsigned int> cursor_glyph(platform_abi::CursorType type) {
    switch (type) {
        case 1:
            return XC_crosshair;
        case 2:
        case 41:
        case 42:
            return XC_hand2;
        case 3:
            return XC_xterm;
        case 4:
        case 34:
            return XC_watch;
        case 5:
            return XC_question_arrow;
        case 6:
            return XC_right_side;
        case 13:
            return XC_left_side;
        case 7:
            return XC_top_side;
        case 10:
            return XC_bottom_side;
        case 8:
            return XC_top_right_corner;
        case 12:
            return XC_bottom_left_corner;
        case 9:
            return XC_top_left_corner;
        case 11:
            return XC_bottom_right_corner;
        case 15:
        case 18:
            return XC_sb_h_double_arrow;
        case 14:
        case 19:
            return XC_sb_v_double_arrow;
        // The font has no diagonal double arrows, so these two borrow single corners: 16 looks the
        // same as 8, and 17 the same as 9.
        case 16:
            return XC_top_right_corner;
        case 17:
            return XC_top_left_corner;
        case 20:
        case 29:
        case 43:
        case 44:
            return XC_fleur;
        case 35:
        case 38:
            return XC_circle;
        case kCursorNone:
            return std::nullopt;
        // Type 0 and numbers not listed above, such as 21, get the ordinary arrow.
        default:
            return XC_left_ptr;
    }
}

}  // namespace crv::linux_platform
