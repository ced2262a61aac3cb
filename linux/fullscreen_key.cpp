/*
 * Matches two key codes, and only while a video plays; the caller handles other keys as usual.
 */
#include "linux/fullscreen_key.h"

namespace crv::linux_platform {

namespace {
constexpr std::int32_t kKeyF = 0x46;
constexpr std::int32_t kKeyF11 = 0x7A;
}  // namespace

bool is_fullscreen_shortcut(std::int32_t windows_key_code, bool video_playing) {
    return (windows_key_code == kKeyF || windows_key_code == kKeyF11) && video_playing;
}

}  // namespace crv::linux_platform
