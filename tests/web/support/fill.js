'use strict';
// Fills the placeholders of native-shim.js exactly as the native side does
// when it injects the scripts into a page. The values, per placeholder:
//
//   __SERVER_URL__   the saved server URL, escaped as the content of a
//                    single-quoted script string; '' when none is saved.
//   __SETTINGS_JSON__  the settings view serialized as compact JSON (members
//                    in the settings file's order), escaped the same way.
//   __APP_VERSION__  "0.1.0-dev".
//   __WINDOW_DECORATION_OPTIONS__  "[" + each option name as '{}' joined by
//                    ", " + "]", e.g. ['csd', 'server']; [] when none.
//   __DEVICE_PROFILE_JSON__  the device profile JSON text, unchanged; left in
//                    place when the layer carries no profile.
//   __WINDOW_DECORATIONS__  the mode name as '{}', or null.
//
// The scripts are joined with a single line feed, and every placeholder is
// replaced in one pass over that text: a value is inserted as it is, never
// searched for placeholders itself.

const fs = require('fs');
const path = require('path');

const RESOURCES = path.resolve(__dirname, '../../../resources');
const APP_VERSION = '0.1.0-dev';

// Backslash, single quote and the line terminators, as in a single-quoted script string.
function escapeSingleQuoted(text) {
  return text
    .replace(/\\/g, '\\\\')
    .replace(/'/g, "\\'")
    .replace(/\n/g, '\\n')
    .replace(/\r/g, '\\r')
    .replace(/\u2028/g, '\\u2028')
    .replace(/\u2029/g, '\\u2029');
}

function defaultSettingsView() {
  return {
    forceTranscoding: false,
    hideScrollbar: true,
    deviceNameDefault: 'TESTBOX',
    hwdecOptions: ['auto', 'no', 'd3d11va', 'nvdec', 'vulkan']
  };
}

// Embedded text files carry CRLF line ends.
function readResource(name) {
  return fs.readFileSync(path.join(RESOURCES, name), 'utf8').replace(/\r?\n/g, '\r\n');
}

function fillScripts(scriptNames, values = {}) {
  const settings = values.settings || defaultSettingsView();
  const options = values.decorationOptions || [];
  const text = scriptNames.map(readResource).join('\n');
  const filled = {
    __SERVER_URL__: escapeSingleQuoted(values.serverUrl || ''),
    __SETTINGS_JSON__: escapeSingleQuoted(JSON.stringify(settings)),
    __APP_VERSION__: APP_VERSION,
    __WINDOW_DECORATION_OPTIONS__: '[' + options.map((name) => "'" + name + "'").join(', ') + ']',
    __WINDOW_DECORATIONS__: values.decorationMode ? "'" + values.decorationMode + "'" : 'null'
  };
  if (values.deviceProfile !== undefined) {
    filled.__DEVICE_PROFILE_JSON__ = values.deviceProfile;
  }
  const tokens = new RegExp(Object.keys(filled).join('|'), 'g');
  return text.replace(tokens, (token) => filled[token]);
}

module.exports = { fillScripts, readResource, defaultSettingsView, escapeSingleQuoted, RESOURCES, APP_VERSION };
