// Window attributes of the desktop window manager that mingw-w64 10's
// dwmapi.h does not declare yet, with the values the system defines.
#pragma once

#include <windows.h>

namespace crv::windows {

// DWMWA_CAPTION_COLOR: the title bar's colour as a COLORREF (0x00BBGGRR),
// Windows 11 and later.
inline constexpr DWORD kDwmCaptionColor = 35;

}  // namespace crv::windows
