// The names shared by the browser and the render processes: native functions
// a page may call through `cvpNative` (by id) and the embedded scripts a page
// may get injected (by id).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace crv::cef {

inline constexpr std::array<std::string_view, 45> kNativeFunctions{
    "playerLoad",        "playerStop",           "playerPause",
    "playerPlay",        "playerSeek",           "playerSetVolume",
    "playerSetMuted",    "playerSetSpeed",       "playerSetSubtitle",
    "playerAddSubtitle", "playerSetAudio",       "playerAddAudio",
    "playerSetAudioDelay", "playerSetSubtitleDelay", "playerSetAspectMode",
    "playerOsdActive",   "openConfigDir",        "saveServerUrl",
    "notifyMetadata",    "notifyPosition",       "notifySeek",
    "notifyPlaybackState", "notifyArtwork",      "notifyQueueChange",
    "notifyRateChange",  "appExit",              "setSettingValue",
    "themeColor",        "setOsdVisible",        "toggleFullscreen",
    "getSavedServerUrl", "navigateMain",         "dismissOverlay",
    "checkServerConnectivity", "cancelServerConnectivity", "aboutOpenPath",
    "aboutDismiss",      "windowMinimize",       "windowToggleMaximize",
    "windowClose",       "windowStartMove",      "windowStartResize",
    "csdReady",          "menuItemSelected",     "menuDismissed",
};

inline constexpr std::array<std::string_view, 9> kInjectedScripts{
    "native-shim.js", "mpv-player-base.js", "mpv-video-player.js",
    "mpv-audio-player.js", "input-plugin.js", "client-settings.js",
    "csd.js", "context-menu.js", "select-menu.js",
};

inline constexpr int kScriptCsd = 6;
inline constexpr int kScriptContextMenu = 7;
inline constexpr int kScriptSelectMenu = 8;

std::optional<int> native_function_id(std::string_view name);
std::optional<int> injected_script_id(std::string_view name);

}  // namespace crv::cef
