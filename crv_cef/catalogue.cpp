/*
 * Holds two constant tables, one of native functions with their layers and actions, one of
 * injected scripts with their files, and the lookups over them. A page message is resolved by name
 * to a row; the row's bits tell whether a layer answers it and its action does the work. Layer
 * kinds map to single bits, so one row can name several layers. The tables are built at compile
 * time and never change, so the lookups need no lock and their results stay valid for the whole
 * run.
 */
#include "crv_cef/catalogue.h"

#include <algorithm>
#include <array>

#include "crv_cef/bridge/page_actions.h"

namespace crv::cef {

namespace {

// A layer gets the rows that name it in the table's order: its kind's first,
// then the window's, then the menu's.
constexpr std::array kNativeFunctions{
    NativeFunction{"playerLoad", kWebLayer, actions::player_load},
    NativeFunction{"playerStop", kWebLayer, actions::player_stop},
    NativeFunction{"playerPause", kWebLayer, actions::player_pause},
    NativeFunction{"playerPlay", kWebLayer, actions::player_play},
    NativeFunction{"playerSeek", kWebLayer, actions::player_seek},
    NativeFunction{"playerSetVolume", kWebLayer, actions::player_set_volume},
    NativeFunction{"playerSetMuted", kWebLayer, actions::player_set_muted},
    NativeFunction{"playerSetSpeed", kWebLayer, actions::player_set_speed},
    NativeFunction{"playerSetSubtitle", kWebLayer, actions::player_set_subtitle},
    NativeFunction{"playerAddSubtitle", kWebLayer, actions::player_add_subtitle},
    NativeFunction{"playerSetAudio", kWebLayer, actions::player_set_audio},
    NativeFunction{"playerAddAudio", kWebLayer, actions::player_add_audio},
    NativeFunction{"playerSetAudioDelay", kWebLayer, actions::player_set_audio_delay},
    NativeFunction{"playerSetSubtitleDelay", kWebLayer, actions::player_set_subtitle_delay},
    NativeFunction{"playerSetAspectMode", kWebLayer, actions::player_set_aspect_mode},
    NativeFunction{"playerOsdActive", kWebLayer, actions::player_osd_active},
    NativeFunction{"openConfigDir", kWebLayer, actions::open_config_dir},
    NativeFunction{"getSavedServerUrl", kOverlayLayer, actions::get_saved_server_url},
    NativeFunction{"saveServerUrl", kWebLayer | kOverlayLayer, actions::save_server_url},
    NativeFunction{"notifyMetadata", kWebLayer, actions::notify_metadata},
    NativeFunction{"notifyPosition", kWebLayer, nullptr},
    NativeFunction{"notifySeek", kWebLayer, actions::notify_seek},
    NativeFunction{"notifyPlaybackState", kWebLayer, actions::notify_playback_state},
    NativeFunction{"notifyArtwork", kWebLayer, actions::notify_artwork},
    NativeFunction{"notifyQueueChange", kWebLayer, actions::notify_queue_change},
    NativeFunction{"notifyRateChange", kWebLayer, nullptr},
    NativeFunction{"appExit", kWebLayer, actions::app_exit},
    NativeFunction{"setSettingValue", kWebLayer, actions::set_setting_value, kOverlayLayer},
    NativeFunction{"themeColor", kWebLayer, actions::theme_color},
    NativeFunction{"setOsdVisible", kWebLayer, nullptr},
    NativeFunction{"toggleFullscreen", kWebLayer, actions::toggle_fullscreen},
    NativeFunction{"navigateMain", kOverlayLayer, actions::navigate_main},
    NativeFunction{"dismissOverlay", kOverlayLayer, actions::dismiss_overlay},
    NativeFunction{"checkServerConnectivity", kOverlayLayer, actions::check_server_connectivity},
    NativeFunction{"cancelServerConnectivity", kOverlayLayer, actions::cancel_server_connectivity},
    NativeFunction{"aboutOpenPath", kAboutLayer, actions::about_open_path},
    NativeFunction{"aboutDismiss", kAboutLayer, actions::about_dismiss},
    NativeFunction{"windowMinimize", kEveryLayer, actions::window_minimize},
    NativeFunction{"windowToggleMaximize", kEveryLayer, actions::window_toggle_maximize},
    NativeFunction{"windowClose", kEveryLayer, actions::window_close},
    NativeFunction{"windowStartMove", kEveryLayer, actions::window_start_move},
    NativeFunction{"windowStartResize", kEveryLayer, actions::window_start_resize},
    NativeFunction{"csdReady", kEveryLayer, actions::csd_ready},
    NativeFunction{"menuItemSelected", kMenuLayers, actions::menu_item_selected},
    NativeFunction{"menuDismissed", kMenuLayers, actions::menu_dismissed},
};

// Ties a script's enum value to its embedded file name, so the name is spelled in one place.
struct ScriptFile {
    InjectedScript script;
    std::string_view file;
};

// Each InjectedScript value has a row here. A new value needs its own row too, or script_file
// returns an empty name for it and is_injected_script does not know its file.
constexpr std::array kScriptFiles{
    ScriptFile{InjectedScript::NativeShim, "native-shim.js"},
    ScriptFile{InjectedScript::PlayerBase, "mpv-player-base.js"},
    ScriptFile{InjectedScript::VideoPlayer, "mpv-video-player.js"},
    ScriptFile{InjectedScript::AudioPlayer, "mpv-audio-player.js"},
    ScriptFile{InjectedScript::InputPlugin, "input-plugin.js"},
    ScriptFile{InjectedScript::ClientSettings, "client-settings.js"},
    ScriptFile{InjectedScript::Csd, "csd.js"},
    ScriptFile{InjectedScript::ContextMenu, "context-menu.js"},
    ScriptFile{InjectedScript::SelectMenu, "select-menu.js"},
};

}  // namespace

// Gives the kind's own bit only. Rows marked kEveryLayer or kMenuLayers do not match it, so a
// caller that wants them has to add those bits: for a web layer with the window controls, 1 | 8 =
// 9.
LayerSet layer_set_of(LayerKind kind) {
    switch (kind) {
        case LayerKind::Web: return kWebLayer;
        case LayerKind::Overlay: return kOverlayLayer;
        case LayerKind::About: return kAboutLayer;
    }
    // Reached for a value outside the listed kinds. An empty set matches no row in answered_by,
    // since anything ANDed with 0 is 0.
    return 0;
}

std::span<const NativeFunction> native_functions() { return kNativeFunctions; }

const NativeFunction* find_native_function(std::string_view name) {
    // The comparison is exact and case-sensitive, and the first match wins, so names must stay
    // unique. A row found here may still have a null action, as "notifyPosition" does, so test the
    // action before calling it.
    const auto found = std::find_if(kNativeFunctions.begin(), kNativeFunctions.end(),
                                    [name](const NativeFunction& row) { return row.name == name; });
    // The pointer leads into the static table; the caller neither owns nor frees it.
    return found == kNativeFunctions.end() ? nullptr : &*found;
}

std::string_view script_file(InjectedScript script) {
    const auto found =
        std::find_if(kScriptFiles.begin(), kScriptFiles.end(),
                     [script](const ScriptFile& row) { return row.script == script; });
    // An empty view means the script has no row; it is not the name of a file.
    return found == kScriptFiles.end() ? std::string_view{} : found->file;
}

// Matches the bare file name exactly: "csd.js" is found, "js/csd.js" is not.
bool is_injected_script(std::string_view file) {
    return std::any_of(kScriptFiles.begin(), kScriptFiles.end(),
                       [file](const ScriptFile& row) { return row.file == file; });
}

}  // namespace crv::cef
