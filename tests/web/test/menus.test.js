'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, clearCalls, screenshot, OPEN_SHADOWS } = require('../support/harness');

const ITEMS = [
  { id: 100, label: 'Back', enabled: true },
  { id: 101, label: 'Forward', enabled: false },
  { id: 102, label: 'Reload', enabled: true },
  { sep: true },
  { id: 110, label: 'Cut', enabled: false },
  { id: 111, label: 'Copy', enabled: true },
  { id: -5, label: 'Paste', enabled: true }
];

describe('in-page menus', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  const open = () => openLayer(env, { before: OPEN_SHADOWS, values: { deviceProfile: '{}' } });
  const show = (page, items, x, y) => page.evaluate(([i, px, py]) => window._showContextMenu(i, px, py), [items, x, y]);
  const ended = async (page) => (await calls(page)).filter((c) => c.name.startsWith('menu')).map((c) => [c.name, ...c.args]);
  const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

  describe('context menu', () => {
    it('opens at the point and is driven with the keyboard', async () => {
      const page = await open();
      await clearCalls(page);
      await show(page, ITEMS, 200, 150);
      await nextFrame(page);
      const box = await page.locator('#cvp-context-menu .menu').boundingBox();
      assert.deepEqual([box.x, box.y], [200, 150]);
      assert.ok(box.width >= 160);
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.mouse.move(0, 0);
      await screenshot(page, 'context-menu');
      await page.keyboard.press('Enter');
      assert.deepEqual(await ended(page), [['menuItemSelected', 102]]);
      assert.equal(await page.$('#cvp-context-menu'), null);

      await show(page, ITEMS, 200, 150);
      await page.keyboard.press('ArrowUp'); // from nothing to the last item
      await page.keyboard.press('ArrowDown'); // wraps to the first
      await page.keyboard.press('Enter');
      await show(page, ITEMS, 200, 150);
      await page.keyboard.press('Escape');
      assert.deepEqual((await ended(page)).slice(1), [['menuItemSelected', 100], ['menuDismissed']]);
      await page.close();
    });

    it('chooses with the pointer without taking the focus from a text field', async () => {
      const page = await open();
      await page.focus('#search');
      await clearCalls(page);
      await show(page, ITEMS, 300, 200);
      await page.click('#cvp-context-menu .item:has-text("Paste")');
      assert.deepEqual(await ended(page), [['menuItemSelected', -5]]);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'search');

      await show(page, ITEMS, 300, 200);
      await page.click('#cvp-context-menu .item:has-text("Cut")', { force: true });
      assert.equal(await page.$('#cvp-context-menu') !== null, true, 'a disabled item does nothing');
      await page.mouse.click(900, 600);
      assert.deepEqual((await ended(page)).slice(1), [['menuDismissed']]);
      await page.close();
    });

    it('ends an open menu when another opens, or on resize and focus loss', async () => {
      const page = await open();
      await clearCalls(page);
      await show(page, ITEMS, 10, 10);
      await show(page, ITEMS, 20, 20);
      assert.equal(await page.locator('#cvp-context-menu').count(), 1);
      await page.setViewportSize({ width: 1200, height: 700 });
      await page.waitForSelector('#cvp-context-menu', { state: 'detached' });
      await show(page, ITEMS, 20, 20);
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      assert.deepEqual(await ended(page), [['menuDismissed'], ['menuDismissed'], ['menuDismissed']]);
      await page.setViewportSize({ width: 1280, height: 720 });
      await page.close();
    });

    it('stays inside the window near the bottom-right corner', async () => {
      const page = await open();
      await show(page, ITEMS, 1270, 710);
      await nextFrame(page);
      const box = await page.locator('#cvp-context-menu .menu').boundingBox();
      assert.equal(Math.round(box.x + box.width), 1280 - 4);
      assert.equal(Math.round(box.y + box.height), 720 - 4);
      await page.close();
    });

    it('with only disabled items can only be dismissed', async () => {
      const page = await open();
      await clearCalls(page);
      await show(page, [{ id: 1, label: 'Undo', enabled: false }, { id: 2, label: 'Redo', enabled: false }], 50, 50);
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      assert.deepEqual(await ended(page), []);
      await page.keyboard.press('Escape');
      assert.deepEqual(await ended(page), [['menuDismissed']]);
      await page.close();
    });
  });

  describe('select menu', () => {
    const rows = (page) => page.$$eval('#cvp-select-menu .menu > div', (nodes) => nodes.map((n) =>
      n.textContent + (n.classList.contains('group') ? ':group' : '') + (n.classList.contains('disabled') ? ':disabled' : '') +
      (n.classList.contains('selected') ? ':selected' : '') + (n.classList.contains('highlight') ? ':highlight' : '')));

    async function openPage() {
      const page = await open();
      await page.evaluate(() => {
        window.__changes = [];
        const select = document.getElementById('sortSelect');
        select.addEventListener('input', () => window.__changes.push('input:' + select.value));
        select.addEventListener('change', () => window.__changes.push('change:' + select.value));
      });
      return page;
    }
    const changes = (page) => page.evaluate(() => window.__changes);

    it('lists options and groups, and chooses with the keyboard', async () => {
      const page = await openPage();
      await page.click('#sortSelect');
      assert.deepEqual(await rows(page), [
        'Name', 'Date added:selected:highlight', 'Ratings:group', 'Critic rating:disabled', 'Other:group', 'Runtime',
        'Random:disabled', 'Play count'
      ]);
      const [menu, select] = await Promise.all([
        page.locator('#cvp-select-menu .menu').boundingBox(), page.locator('#sortSelect').boundingBox()
      ]);
      assert.equal(Math.round(menu.x), Math.round(select.x));
      assert.equal(Math.round(menu.y), Math.round(select.y + select.height));
      assert.ok(menu.width >= select.width - 0.5);

      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.mouse.move(0, 0);
      await screenshot(page, 'select-menu');
      await page.keyboard.press('Enter');
      assert.equal(await page.$('#cvp-select-menu'), null);
      assert.deepEqual(await changes(page), ['input:plays', 'change:plays']);
      await page.close();
    });

    it('fires nothing when the current option is chosen again, and opens from the keyboard', async () => {
      const page = await openPage();
      await page.focus('#sortSelect');
      await page.keyboard.press('Alt+ArrowDown');
      await page.waitForSelector('#cvp-select-menu');
      await page.keyboard.press('Enter');
      assert.deepEqual(await changes(page), []);
      await page.keyboard.press('F4');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Escape');
      assert.deepEqual(await changes(page), []);
      await page.keyboard.press(' ');
      await page.click('#cvp-select-menu .row:has-text("Runtime")');
      assert.deepEqual(await changes(page), ['input:runtime', 'change:runtime']);
      await page.close();
    });

    it('opens upwards near the bottom of the window and closes on a press outside', async () => {
      const page = await openPage();
      await page.evaluate(() => {
        const select = document.getElementById('sortSelect');
        select.style.cssText = 'position:fixed;left:1180px;top:680px;width:90px';
      });
      await page.click('#sortSelect');
      await nextFrame(page);
      const [menu, select] = await Promise.all([
        page.locator('#cvp-select-menu .menu').boundingBox(), page.locator('#sortSelect').boundingBox()
      ]);
      assert.ok(menu.y + menu.height <= select.y + 0.5, 'above the element');
      assert.ok(menu.x + menu.width <= 1280 - 4 + 0.5, 'inside the window');
      await page.mouse.click(100, 100);
      assert.equal(await page.$('#cvp-select-menu'), null);
      assert.deepEqual(await changes(page), []);
      await page.close();
    });
  });
});
