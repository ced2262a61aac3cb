// "F" and F11 switch fullscreen while a video plays, instead of reaching the
// page: the web client's own shortcut would only fill the page, not the screen.
#pragma once

#include <cstdint>

namespace crv::linux_platform {

bool is_fullscreen_shortcut(std::int32_t windows_key_code, bool video_playing);

}  // namespace crv::linux_platform
