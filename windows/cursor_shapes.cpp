#include "windows/cursor_shapes.h"

namespace crv::windows {

namespace {

constexpr platform_abi::CursorType kNone = 37;

struct CursorRow {
    platform_abi::CursorType type;
    LPCWSTR cursor;
};

// Browser cursor types by their numbers; the resize family maps to the four
// double arrows, panning and moving to the four-way arrow.
const CursorRow kCursorRows[] = {
    {1, IDC_CROSS},
    {2, IDC_HAND},
    {41, IDC_HAND},
    {42, IDC_HAND},
    {3, IDC_IBEAM},
    {4, IDC_WAIT},
    {5, IDC_HELP},
    {6, IDC_SIZEWE},
    {13, IDC_SIZEWE},
    {15, IDC_SIZEWE},
    {18, IDC_SIZEWE},
    {7, IDC_SIZENS},
    {10, IDC_SIZENS},
    {14, IDC_SIZENS},
    {19, IDC_SIZENS},
    {8, IDC_SIZENESW},
    {12, IDC_SIZENESW},
    {16, IDC_SIZENESW},
    {9, IDC_SIZENWSE},
    {11, IDC_SIZENWSE},
    {17, IDC_SIZENWSE},
    {20, IDC_SIZEALL},
    {29, IDC_SIZEALL},
    {43, IDC_SIZEALL},
    {44, IDC_SIZEALL},
    {34, IDC_APPSTARTING},
    {35, IDC_NO},
    {38, IDC_NO},
};

}  // namespace

LPCWSTR system_cursor_for(platform_abi::CursorType type) {
    if (type == kNone) {
        return nullptr;
    }
    for (const CursorRow& row : kCursorRows) {
        if (row.type == type) {
            return row.cursor;
        }
    }
    return IDC_ARROW;
}

}  // namespace crv::windows
