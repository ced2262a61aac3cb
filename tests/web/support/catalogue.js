'use strict';
// Written by tests/unit/crv_cef/web_catalogue.cpp from the native function
// catalogue (crv_cef/catalogue.cpp); do not edit. The test
// crv_cef_web_catalogue fails when this copy and the catalogue differ;
// build/release/tests/unit/crv_cef/web_catalogue --write <this file> renews it.
// The native functions and scripts each layer kind gets, in the order the
// native side installs them.

const FUNCTIONS = [
  "playerLoad",
  "playerStop",
  "playerPause",
  "playerPlay",
  "playerSeek",
  "playerSetVolume",
  "playerSetMuted",
  "playerSetSpeed",
  "playerSetSubtitle",
  "playerAddSubtitle",
  "playerSetAudio",
  "playerAddAudio",
  "playerSetAudioDelay",
  "playerSetSubtitleDelay",
  "playerSetAspectMode",
  "playerOsdActive",
  "openConfigDir",
  "getSavedServerUrl",
  "saveServerUrl",
  "notifyMetadata",
  "notifyPosition",
  "notifySeek",
  "notifyPlaybackState",
  "notifyArtwork",
  "notifyQueueChange",
  "notifyRateChange",
  "appExit",
  "setSettingValue",
  "themeColor",
  "setOsdVisible",
  "toggleFullscreen",
  "navigateMain",
  "dismissOverlay",
  "checkServerConnectivity",
  "cancelServerConnectivity",
  "aboutOpenPath",
  "aboutDismiss",
  "windowMinimize",
  "windowToggleMaximize",
  "windowClose",
  "windowStartMove",
  "windowStartResize",
  "csdReady",
  "menuItemSelected",
  "menuDismissed"
];

const LAYERS = {
  "web": {
    "functions": [
      "playerLoad",
      "playerStop",
      "playerPause",
      "playerPlay",
      "playerSeek",
      "playerSetVolume",
      "playerSetMuted",
      "playerSetSpeed",
      "playerSetSubtitle",
      "playerAddSubtitle",
      "playerSetAudio",
      "playerAddAudio",
      "playerSetAudioDelay",
      "playerSetSubtitleDelay",
      "playerSetAspectMode",
      "playerOsdActive",
      "openConfigDir",
      "saveServerUrl",
      "notifyMetadata",
      "notifyPosition",
      "notifySeek",
      "notifyPlaybackState",
      "notifyArtwork",
      "notifyQueueChange",
      "notifyRateChange",
      "appExit",
      "setSettingValue",
      "themeColor",
      "setOsdVisible",
      "toggleFullscreen",
      "windowMinimize",
      "windowToggleMaximize",
      "windowClose",
      "windowStartMove",
      "windowStartResize",
      "csdReady",
      "menuItemSelected",
      "menuDismissed"
    ],
    "scripts": [
      "native-shim.js",
      "mpv-player-base.js",
      "mpv-video-player.js",
      "mpv-audio-player.js",
      "input-plugin.js",
      "client-settings.js",
      "csd.js",
      "context-menu.js",
      "select-menu.js"
    ]
  },
  "overlay": {
    "functions": [
      "getSavedServerUrl",
      "saveServerUrl",
      "navigateMain",
      "dismissOverlay",
      "checkServerConnectivity",
      "cancelServerConnectivity",
      "windowMinimize",
      "windowToggleMaximize",
      "windowClose",
      "windowStartMove",
      "windowStartResize",
      "csdReady",
      "menuItemSelected",
      "menuDismissed"
    ],
    "scripts": [
      "csd.js",
      "context-menu.js"
    ]
  },
  "about": {
    "functions": [
      "aboutOpenPath",
      "aboutDismiss",
      "windowMinimize",
      "windowToggleMaximize",
      "windowClose",
      "windowStartMove",
      "windowStartResize",
      "csdReady",
      "menuItemSelected",
      "menuDismissed"
    ],
    "scripts": [
      "csd.js",
      "context-menu.js"
    ]
  }
};

module.exports = { FUNCTIONS, LAYERS };
