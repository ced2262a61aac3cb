'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, clearCalls, screenshot, settle } = require('../support/harness');
const { defaultSettingsView } = require('../support/fill');

describe('client settings page', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  async function openSettings(values = {}, prepare) {
    const page = await openLayer(env, {
      values: { deviceProfile: '{}', serverUrl: 'https://media.example.org', ...values }
    });
    if (prepare) {
      await page.evaluate(prepare);
    }
    await page.evaluate(() => {
      window.webClient.record.length = 0;
      window.NativeShell.openClientSettings();
    });
    await page.waitForSelector('#clientSettingsPage');
    await clearCalls(page);
    return page;
  }

  const sent = async (page) => (await calls(page, 'setSettingValue')).map((c) => c.args);

  it('replaces the current view and builds every section', async () => {
    const page = await openSettings();
    const view = await page.evaluate(() => {
      const pageEl = document.getElementById('clientSettingsPage');
      return {
        attributes: ['data-role', 'data-title', 'data-backbutton'].map((a) => pageEl.getAttribute(a)),
        classes: pageEl.className,
        homeHidden: document.querySelector('.homePage').classList.contains('hide'),
        othersHidden: document.querySelector('.mainOtherViews').classList.contains('hide'),
        banner: pageEl.querySelector('.infoBanner').textContent,
        sections: [...pageEl.querySelectorAll('.verticalSection h2.sectionTitle')].map((h) => h.textContent),
        title: document.querySelector('.pageTitle').textContent,
        back: !document.querySelector('.headerBackButton').classList.contains('hide'),
        history: history.state,
        events: window.webClient.record.map((r) => r.what)
      };
    });
    assert.deepEqual(view.attributes, ['page', 'Client Settings', 'true']);
    assert.equal(view.classes, 'mainAnimatedPage page libraryPage userPreferencesPage noSecondaryNavPage');
    assert.equal(view.homeHidden, true);
    assert.equal(view.othersHidden, true);
    assert.equal(view.banner, 'Changes take effect after restarting the application.');
    assert.deepEqual(view.sections, ['Playback', 'Audio', 'Transcode', 'Advanced', 'MPV config', 'Server']);
    assert.equal(view.title, 'Client Settings');
    assert.equal(view.back, true);
    assert.deepEqual(view.history, { clientSettings: true });
    assert.deepEqual(view.events, ['viewshow']);

    const controls = await page.evaluate(() => [...document.querySelectorAll('#clientSettingsPage [data-setting]')].map((f) => {
      const select = f.querySelector('select');
      const box = f.querySelector('input[type=checkbox]');
      const text = f.querySelector('input[type=text], textarea');
      return [f.getAttribute('data-setting'),
        select ? 'select:' + select.getAttribute('is') + ':' + select.value : box ? 'checkbox:' + box.checked : text.tagName.toLowerCase() + ':' + text.value,
        !!f.querySelector('.fieldDescription')];
    }));
    assert.deepEqual(controls, [
      ['playback.hwdec', 'select:ovra-select:auto', true],
      ['audio.audioPassthrough', 'textarea:', true],
      ['audio.audioExclusive', 'checkbox:false', true],
      ['audio.audioChannels', 'select:ovra-select:', true],
      ['transcode.forceTranscoding', 'checkbox:false', true],
      ['advanced.hideScrollbar', 'checkbox:true', true],
      ['advanced.deviceName', 'input:', true],
      ['advanced.logLevel', 'select:ovra-select:', true]
    ]);
    const details = await page.evaluate(() => {
      const area = document.querySelector('[data-setting="audio.audioPassthrough"] textarea');
      const name = document.querySelector('[data-setting="advanced.deviceName"] input');
      const box = document.querySelector('[data-setting="audio.audioExclusive"]');
      return [area.rows, getComputedStyle(area).resize, name.placeholder, name.maxLength,
        box.className, box.querySelector('.fieldDescription').className, box.querySelector('.checkboxLabel').textContent];
    });
    assert.deepEqual(details, [2, 'none', 'TESTBOX', 64, 'checkboxContainer checkboxContainer-withDescription',
      'fieldDescription checkboxFieldDescription', 'Exclusive Audio Output']);
    await settle(page);
    await screenshot(page, 'client-settings');
    await page.close();
  });

  it('saves each control when the user changes it', async () => {
    const page = await openSettings();
    await page.selectOption('[data-setting="playback.hwdec"] select', 'd3d11va');
    await page.check('[data-setting="audio.audioExclusive"] input');
    await page.uncheck('[data-setting="advanced.hideScrollbar"] input');
    await page.selectOption('[data-setting="audio.audioChannels"] select', '5.1');
    await page.click('[data-setting="advanced.deviceName"] input');
    await page.keyboard.type('Den');
    assert.deepEqual(await sent(page), [
      ['playback', 'hwdec', 'd3d11va'], ['audio', 'audioExclusive', 'true'], ['advanced', 'hideScrollbar', 'false'],
      ['audio', 'audioChannels', '5.1']
    ], 'nothing is saved while typing');
    await page.click('[data-setting="audio.audioPassthrough"] textarea');
    await page.keyboard.type('ac3,dts-hd');
    await page.click('.infoBanner');
    const all = await sent(page);
    assert.deepEqual(all.slice(4), [['advanced', 'deviceName', 'Den'], ['audio', 'audioPassthrough', 'ac3,dts-hd']]);
    const info = await page.evaluate(() => window.cvpInfo.settings);
    assert.equal(info.playback.hwdec, 'd3d11va');
    assert.equal(info.audio.audioExclusive, true);
    assert.equal(info.advanced.deviceName, 'Den');
    await page.close();
  });

  it('saves a null option as null and leaves an unknown current value unsaved', async () => {
    const page = await openSettings({
      decorationOptions: ['csd', 'server'],
      settings: { ...defaultSettingsView(), hwdec: 'mystery' }
    });
    const initial = await page.evaluate(() => [
      document.querySelector('[data-setting="advanced.windowDecorations"] select').selectedIndex,
      document.querySelector('[data-setting="playback.hwdec"] select').selectedIndex
    ]);
    assert.deepEqual(initial, [0, 0]);
    const decorations = '[data-setting="advanced.windowDecorations"] select';
    await page.selectOption(decorations, { index: 2 });
    await page.selectOption(decorations, { index: 0 });
    const saved = await calls(page, 'setSettingValue');
    assert.deepEqual(saved.map((c) => [c.args, c.argc]), [
      [['advanced', 'windowDecorations', 'server'], 3],
      [['advanced', 'windowDecorations'], 2]
    ]);
    assert.equal(await page.evaluate(() => window.cvpInfo.settings.advanced.windowDecorations), null);
    await page.close();
  });

  it('opens the mpv folder and forgets the saved server, leaving the rest to the native side', async () => {
    const page = await openSettings();
    await page.click('text=Open mpv config directory');
    assert.equal((await calls(page, 'openConfigDir')).length, 1);
    assert.ok(page.logs.some((l) => l.text === '[SETTINGS] called openConfigDir'));
    await page.evaluate(() => window.__beforeReset = true);
    await page.click('text=Reset Saved Server');
    assert.deepEqual((await calls(page, 'saveServerUrl')).map((c) => c.args), [['']]);
    assert.equal(await page.evaluate(() => window.cvpInfo.settings.main.userWebClient), '');
    // A reload would show the forgotten server's client again until the
    // native side blanks the browser.
    await settle(page);
    assert.equal(await page.evaluate(() => window.__beforeReset), true, 'the page did not reload');
    await page.close();
  });

  it("styles its buttons as the web client's own", async () => {
    const page = await openSettings();
    const buttons = await page.$$eval('#clientSettingsPage button[type="button"]:not(.cvpCodecRow button)', (nodes) =>
      nodes.map((b) => ({ text: b.textContent, classes: [...b.classList], padding: getComputedStyle(b).paddingLeft })));
    assert.deepEqual(buttons.map((b) => b.text), ['Open mpv config directory', 'Reset Saved Server']);
    for (const b of buttons) {
      assert.ok(b.classes.includes('ovra-button'), b.text + ': ' + b.classes.join(' '));
      assert.deepEqual(b.classes.filter((c) => /-button$/.test(c) && !c.startsWith('ovra-')), [], b.text);
      assert.equal(b.padding, '20px', b.text + ' takes the web client\'s button style');
    }
    await page.close();
  });

  it('without a saved server shows only the settings sections', async () => {
    const page = await openSettings({ serverUrl: '' });
    const sections = await page.$$eval('#clientSettingsPage h2.sectionTitle', (hs) => hs.map((h) => h.textContent));
    assert.deepEqual(sections, ['Playback', 'Audio', 'Transcode', 'Advanced']);
    await page.close();
  });

  it('goes back to the previous view with the back button', async () => {
    const page = await openSettings();
    await page.click('.headerBackButton');
    await page.waitForSelector('#clientSettingsPage', { state: 'detached' });
    const view = await page.evaluate(() => ({
      homeHidden: document.querySelector('.homePage').classList.contains('hide'),
      othersHidden: document.querySelector('.mainOtherViews').classList.contains('hide'),
      title: document.querySelector('.pageTitle').textContent,
      listeners: document._callbacks.HISTORY_UPDATE.length
    }));
    assert.deepEqual(view, { homeHidden: false, othersHidden: false, title: 'Home', listeners: 0 });
    await page.close();
  });

  it('orders codecs with the codec list widget', async () => {
    const page = await openSettings({}, () => {
      window.cvpInfo.allCodecs = ['h264', 'hevc', 'av1', 'vp9'];
      window.cvpInfo.settings.playback.preferredCodecs = ['hevc', 'xyz', 'h264'];
      window.cvpInfo.settingsDescriptions.playback.push({
        key: 'preferredCodecs', displayName: 'Preferred Codecs', inputType: 'codecList', codecListSource: 'allCodecs'
      });
    });
    const widget = '[data-setting="playback.preferredCodecs"]';
    const rows = () => page.$$eval(widget + ' .cvpCodecRow', (rs) => rs.map((r) => {
      const [box, up, down] = [r.querySelector('input'), r.querySelector('.cvpCodecUp'), r.querySelector('.cvpCodecDown')];
      return r.getAttribute('data-codec') + (box.checked ? '+' : '-') + (up.disabled ? '' : '↑') + (down.disabled ? '' : '↓');
    }));
    const row = (codec) => `${widget} .cvpCodecRow[data-codec="${codec}"]`;

    assert.deepEqual(await rows(), ['hevc+↓', 'h264+↑', 'av1-', 'vp9-']);
    await page.check(row('vp9') + ' input');
    assert.deepEqual(await rows(), ['hevc+↓', 'h264+↑↓', 'vp9+↑', 'av1-']);
    await page.click(row('vp9') + ' .cvpCodecUp');
    assert.deepEqual(await rows(), ['hevc+↓', 'vp9+↑↓', 'h264+↑', 'av1-']);
    await page.uncheck(row('hevc') + ' input');
    assert.deepEqual(await rows(), ['vp9+↓', 'h264+↑', 'hevc-', 'av1-']);
    await page.uncheck(row('vp9') + ' input');
    await page.uncheck(row('h264') + ' input');
    assert.deepEqual(await sent(page), [
      ['playback', 'preferredCodecs', '["hevc","h264","vp9"]'],
      ['playback', 'preferredCodecs', '["hevc","vp9","h264"]'],
      ['playback', 'preferredCodecs', '["vp9","h264"]'],
      ['playback', 'preferredCodecs', '["h264"]'],
      ['playback', 'preferredCodecs', '[]']
    ]);
    assert.deepEqual(await page.evaluate(() => window.cvpInfo.settings.playback.preferredCodecs), []);
    await page.close();
  });
});
