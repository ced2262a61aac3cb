'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, clearCalls, screenshot } = require('../support/harness');

describe('window decorations', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  async function open(kind = 'web', extra = {}) {
    const options = kind === 'web'
      ? { values: { deviceProfile: '{}', decorationOptions: ['csd', 'server'], decorationMode: 'csd' } }
      : { kind, url: env.server.base + (kind === 'overlay' ? '/resources/overlay.html' : '/resources/about.html') };
    return openLayer(env, { ...options, ...extra });
  }

  // What the user sees: whether the bar shows and whether the page makes room for it.
  const look = (page) => page.evaluate(() => {
    const bar = document.querySelector('cvp-titlebar');
    return {
      bar: !!bar && bar.getAttribute('data-visible') === '1' && getComputedStyle(bar).display !== 'none',
      inset: document.documentElement.classList.contains('cvp-csd-inset'),
      headerPadding: getComputedStyle(document.querySelector('.skinHeader') || document.body).paddingTop
    };
  });

  it('asks the native side at load and draws nothing until told to', async () => {
    const page = await open();
    assert.equal((await calls(page, 'csdReady')).length, 1);
    assert.equal(await page.$('cvp-titlebar'), null);
    await page.evaluate(() => window.__cvpCsd.setEnabled(true));
    assert.deepEqual(await look(page), { bar: true, inset: true, headerPadding: '32px' });
    await page.evaluate(() => window.__cvpCsd.setEnabled(false));
    assert.deepEqual(await look(page), { bar: false, inset: false, headerPadding: '0px' });
    await page.close();
  });

  it('hides in fullscreen, and during video until the controls show', async () => {
    const page = await open();
    await page.evaluate(() => window.__cvpCsd.setEnabled(true));
    await page.evaluate(() => window._nativeFullscreenChanged(true));
    assert.deepEqual(await look(page), { bar: false, inset: false, headerPadding: '0px' });
    assert.equal(await page.evaluate(() => window._isFullscreen), true, 'the shim still hears about it');
    await page.evaluate(() => window._nativeFullscreenChanged(false));
    assert.deepEqual(await look(page), { bar: true, inset: true, headerPadding: '32px' });

    await page.evaluate(() => window._nativeEmit('playing'));
    assert.deepEqual(await look(page), { bar: false, inset: true, headerPadding: '32px' }, 'the layout does not jump');
    await page.evaluate(() => window.Events.trigger(document, 'SHOW_VIDEO_OSD', [true]));
    assert.equal((await look(page)).bar, true);
    await page.evaluate(() => window.Events.trigger(document, 'SHOW_VIDEO_OSD', [false]));
    assert.equal((await look(page)).bar, false);
    await page.evaluate(() => window._nativeEmit('finished'));
    assert.equal((await look(page)).bar, true);
    await page.close();
  });

  it('sends the window buttons, moves and toggles maximise on a quick second press', async () => {
    const page = await open('web', { clock: true });
    await page.clock.pauseAt(new Date('2026-12-13T20:01:00Z'));
    await page.evaluate(() => window.__cvpCsd.setEnabled(true));
    await clearCalls(page);
    await page.click('cvp-titlebar button.minimize');
    await page.click('cvp-titlebar button[title="Maximize"]');
    await page.click('cvp-titlebar button[aria-label="Close"]');
    for (let i = 0; i < 3; i++) {
      await page.mouse.move(400, 16);
      await page.mouse.down();
      await page.mouse.up();
    }
    await page.clock.runFor(399);
    await page.mouse.down();
    await page.mouse.up();
    await page.clock.runFor(400);
    await page.mouse.down();
    await page.mouse.up();
    await page.mouse.click(400, 16, { button: 'right' });
    await page.hover('cvp-titlebar button.close');
    await screenshot(page, 'title-bar');
    assert.deepEqual((await calls(page)).map((c) => c.name), [
      'windowMinimize', 'windowToggleMaximize', 'windowClose', 'windowStartMove', 'windowToggleMaximize', 'windowStartMove',
      'windowToggleMaximize', 'windowStartMove'
    ]);
    await page.close();
  });

  it('starts a resize from each edge and corner', async () => {
    const page = await open();
    await page.evaluate(() => window.__cvpCsd.setEnabled(true));
    const zones = [
      [640, 2, 1, 'n-resize'], [640, 717, 2, 's-resize'], [2, 360, 4, 'w-resize'], [1277, 360, 8, 'e-resize'],
      [4, 4, 5, 'nw-resize'], [1275, 4, 9, 'ne-resize'], [4, 715, 6, 'sw-resize'], [1275, 715, 10, 'se-resize'],
      [1270, 16, 9, 'ne-resize'] // over the close button, the corner wins
    ];
    for (const [x, y, edge, cursor] of zones) {
      await clearCalls(page);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
      const seen = (await calls(page)).map((c) => [c.name, ...c.args]);
      assert.deepEqual(seen, [['windowStartResize', edge]], `at ${x},${y}`);
      const shown = await page.evaluate(([px, py]) => {
        const root = document.querySelector('cvp-titlebar').shadowRoot;
        return getComputedStyle(root.elementFromPoint(px, py)).cursor;
      }, [x, y]);
      assert.equal(shown, cursor);
    }
    await clearCalls(page);
    await page.mouse.click(640, 400);
    assert.deepEqual(await calls(page), [], 'the middle of the window belongs to the page');
    await page.close();
  });

  it('works in pages without the player interface', async () => {
    const page = await open('overlay');
    await page.evaluate(() => window.__cvpCsd.setEnabled(true));
    assert.equal((await look(page)).bar, true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
