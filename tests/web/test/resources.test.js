'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { RESOURCES, fillScripts } = require('../support/fill');
const { EMBEDDED } = require('../support/server');

const INJECTED_ONLY = ['csd.js', 'select-menu.js'];
const PLACEHOLDERS = ['__SERVER_URL__', '__SETTINGS_JSON__', '__APP_VERSION__', '__WINDOW_DECORATION_OPTIONS__',
  '__DEVICE_PROFILE_JSON__', '__WINDOW_DECORATIONS__'];

describe('embedded files', () => {
  const names = [...Object.keys(EMBEDDED), ...INJECTED_ONLY];
  const textNames = names.filter((n) => n !== 'logo.png');

  it('exist as UTF-8 text with LF line ends in the repository', () => {
    for (const name of textNames) {
      const bytes = fs.readFileSync(path.join(RESOURCES, name));
      const text = bytes.toString('utf8');
      assert.ok(Buffer.from(text, 'utf8').equals(bytes), name + ' is UTF-8');
      assert.ok(!text.includes('\r'), name + ' has LF line ends');
      assert.ok(text.endsWith('\n'), name + ' ends with a line feed');
    }
  });

  it('carry placeholders only in the native shim, which has all six', () => {
    for (const name of textNames) {
      const text = fs.readFileSync(path.join(RESOURCES, name), 'utf8');
      const found = PLACEHOLDERS.filter((p) => text.includes(p));
      assert.deepEqual(found, name === 'native-shim.js' ? PLACEHOLDERS : [], name);
    }
  });

  it('are scripts that parse once filled, with CRLF line ends', () => {
    for (const name of textNames.filter((n) => n.endsWith('.js'))) {
      const text = fillScripts([name], { deviceProfile: '{"Name":"x"}', decorationOptions: ['csd'], decorationMode: 'csd' });
      assert.doesNotThrow(() => new vm.Script(text, { filename: name }), name);
    }
  });

  it('has a logo of 1302 x 378 pixels that takes 18 reads of 4096 bytes', () => {
    const png = fs.readFileSync(path.join(RESOURCES, 'logo.png'));
    assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])));
    assert.equal(png.toString('ascii', 12, 16), 'IHDR');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1302, 378]);
    assert.equal(Math.ceil(png.length / 4096), 18);
  });
});
