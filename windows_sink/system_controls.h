// The system's media transport controls of a window, behind MediaControls.
// A thin layer: every decision is the session logic's.
#pragma once

#include <windows.h>

#include <memory>

#include "windows_sink/media_controls.h"

namespace crv::windows_sink {

// Gets the controls for `window`, enables the buttons and registers the
// button and seek handlers. Logs "[SMTC] GetForWindow returned null" and
// gives nullptr when the system has none for it; any later failure of the
// set-up releases them and gives nullptr too. Destroying the result
// unregisters the handlers, clears the display and disables the controls.
// Call on a thread that has COM initialised (multithreaded).
std::unique_ptr<MediaControls> open_system_controls(HWND window);

}  // namespace crv::windows_sink
