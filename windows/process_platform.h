// The process's own video window platform, drawing with the real device;
// the table's operations (compositor.h, window_state.h) all act on it.
#pragma once

#include "windows/video_window_platform.h"

namespace crv::windows {

VideoWindowPlatform& process_platform();

}  // namespace crv::windows
