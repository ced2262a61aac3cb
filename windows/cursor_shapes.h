// The system cursor shown for each cursor type the browser asks for.
#pragma once

#include <windows.h>

#include "platform_abi/platform.h"

namespace crv::windows {

// The IDC_ resource of the system cursor, or nullptr for the type that hides
// the pointer. Unknown types show the arrow.
LPCWSTR system_cursor_for(platform_abi::CursorType type);

}  // namespace crv::windows
