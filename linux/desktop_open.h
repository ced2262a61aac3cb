// Handing URLs and folders to the desktop's opener, `xdg-open`.
#pragma once

#include <string_view>

namespace crv::linux_platform {

// Starts `xdg-open` (found on PATH) with `target` as its only argument: no
// shell sees the text, so spaces and shell characters stay part of it. The
// child is reaped in the background. An empty target or one containing a NUL
// character is dropped. False when the program could not be started.
bool open_with_desktop(std::string_view target);

}  // namespace crv::linux_platform
