'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, clearCalls, screenshotLayered, settle, OPEN_SHADOWS } = require('../support/harness');

describe('about panel', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  async function open(aboutData) {
    env.server.state.aboutData = aboutData;
    const page = await openLayer(env, { kind: 'about', url: env.server.base + '/resources/about.html', before: OPEN_SHADOWS });
    await page.waitForSelector('#cvp-about .box');
    await clearCalls(page);
    return page;
  }

  const rows = (page) => page.$$eval('#cvp-about .row', (list) => list.map((r) => [
    r.querySelector('.label').textContent, r.querySelector('.value').textContent, !!r.querySelector('a')
  ]));

  it('shows the versions and the paths as links', async () => {
    const page = await open({
      app: '0.1.0-dev+e9df081', cef: '156.0.0+g1a2b3c4+chromium-156.0.8078.149',
      configDir: '/home/user/.config/velinor-desktop', logFile: '/home/user/.local/state/velinor-desktop/Logs/velinor-desktop.log'
    });
    assert.equal(await page.title(), 'About');
    assert.deepEqual(await rows(page), [
      ['App version', '0.1.0-dev+e9df081', false],
      ['CEF version', '156.0.0+g1a2b3c4+chromium-156.0.8078.149', false],
      ['Config directory', '/home/user/.config/velinor-desktop', true],
      ['Current log file', '/home/user/.local/state/velinor-desktop/Logs/velinor-desktop.log', true]
    ]);
    const logo = await page.$eval('#cvp-about .logo', (img) => [img.alt, img.naturalWidth, img.getBoundingClientRect().width]);
    assert.deepEqual(logo.slice(0, 2), ['Corvanta', 1302]);
    assert.ok(logo[2] <= 240);
    await settle(page);
    const web = await openLayer(env, { values: { deviceProfile: '{}' } });
    await screenshotLayered(env, web, page, 'about-panel');
    await web.close();

    await page.click('#cvp-about a:has-text("velinor-desktop.log")');
    await page.click('#cvp-about .label:has-text("App version")');
    assert.deepEqual((await calls(page)).map((c) => [c.name, ...c.args]), [
      ['aboutOpenPath', '/home/user/.local/state/velinor-desktop/Logs/velinor-desktop.log']
    ], 'a press inside the box does not dismiss');
    await page.close();
  });

  it('shows only the version rows without paths', async () => {
    const page = await open({ app: '0.1.0-dev+e9df081', cef: null, configDir: '' });
    assert.deepEqual(await rows(page), [['App version', '0.1.0-dev+e9df081', false], ['CEF version', 'Unknown', false]]);
    await page.close();
  });

  for (const [how, act] of [
    ['the close mark', (page) => page.click('#cvp-about .close')],
    ['Escape', (page) => page.keyboard.press('Escape')],
    ['a press on the backdrop', (page) => page.mouse.click(20, 20)]
  ]) {
    it(`is dismissed once by ${how}`, async () => {
      const page = await open({ app: '1', cef: '2' });
      await act(page);
      await page.keyboard.press('Escape');
      assert.equal(await page.$('#cvp-about'), null);
      assert.deepEqual((await calls(page)).map((c) => c.name), ['aboutDismiss']);
      await page.close();
    });
  }
});
