'use strict';
// The native functions and scripts each layer kind gets, in the order the
// native side installs them.

const FUNCTIONS = [
  'playerLoad', 'playerStop', 'playerPause', 'playerPlay', 'playerSeek', 'playerSetVolume',
  'playerSetMuted', 'playerSetSpeed', 'playerSetSubtitle', 'playerAddSubtitle', 'playerSetAudio',
  'playerAddAudio', 'playerSetAudioDelay', 'playerSetSubtitleDelay', 'playerSetAspectMode',
  'playerOsdActive', 'openConfigDir', 'saveServerUrl', 'notifyMetadata', 'notifyPosition',
  'notifySeek', 'notifyPlaybackState', 'notifyArtwork', 'notifyQueueChange', 'notifyRateChange',
  'appExit', 'setSettingValue', 'themeColor', 'setOsdVisible', 'toggleFullscreen',
  'getSavedServerUrl', 'navigateMain', 'dismissOverlay', 'checkServerConnectivity',
  'cancelServerConnectivity', 'aboutOpenPath', 'aboutDismiss', 'windowMinimize',
  'windowToggleMaximize', 'windowClose', 'windowStartMove', 'windowStartResize', 'csdReady',
  'menuItemSelected', 'menuDismissed'
];

const WINDOW_AND_MENU = [37, 38, 39, 40, 41, 42, 43, 44];

function names(ids) {
  return ids.map((id) => FUNCTIONS[id]);
}

const LAYERS = {
  web: {
    functions: names([...Array(30).keys(), ...WINDOW_AND_MENU]),
    scripts: ['native-shim.js', 'mpv-player-base.js', 'mpv-video-player.js', 'mpv-audio-player.js',
      'input-plugin.js', 'client-settings.js', 'csd.js', 'context-menu.js', 'select-menu.js']
  },
  overlay: {
    functions: names([30, 17, 31, 32, 33, 34, ...WINDOW_AND_MENU]),
    scripts: ['csd.js', 'context-menu.js']
  },
  about: {
    functions: names([35, 36, ...WINDOW_AND_MENU]),
    scripts: ['csd.js', 'context-menu.js']
  }
};

module.exports = { FUNCTIONS, LAYERS };
