'use strict';
// Debian's Chromium driven by playwright-core, with a recorder in place of
// the native bindings and the scripts injected the way the native side does.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { LAYERS } = require('./catalogue');
const { fillScripts } = require('./fill');
const server = require('./server');

const RESULTS = path.resolve(__dirname, '../test-results');

const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'
];

// Stands in for the render process's bindings: a read-only cvpNative whose
// functions record every call (name, arguments, count of arguments).
function installRecorder(functionNames) {
  const calls = [];
  Object.defineProperty(window, '__calls', { value: calls });
  const bridge = {};
  functionNames.forEach((name) => {
    Object.defineProperty(bridge, name, {
      enumerable: true,
      value: function () {
        calls.push({ name, args: Array.prototype.slice.call(arguments), argc: arguments.length, at: Date.now() });
        return undefined;
      }
    });
  });
  Object.defineProperty(window, 'cvpNative', { value: bridge, writable: false, configurable: false });
}

// The widgets build in closed shadow roots; pages opened with this as their
// \`before\` script get open ones, so that tests can look inside.
const OPEN_SHADOWS = `
  const attach = Element.prototype.attachShadow;
  Element.prototype.attachShadow = function (init) {
    return attach.call(this, Object.assign({}, init, { mode: 'open' }));
  };`;

async function launch() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velinor-web-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: FLAGS,
    viewport: { width: 1280, height: 720 }
  });
  const web = await server.start();
  return {
    context,
    server: web,
    async close() {
      await context.close();
      await web.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    }
  };
}

// Opens a page of one layer kind. options:
//   kind        'web', 'overlay' or 'about' (bindings and scripts of that kind)
//   url         page to load (default: the mock web client)
//   values      placeholder values for the injected scripts (fill.js)
//   before      a function run in the page before the bindings (e.g. to fake navigator.platform)
//   bindings    false to load the page without cvpNative
//   scripts     false to inject no scripts
//   viewport    page size
//   clock       true to give the page Playwright's controllable clock, starting
//               at 2026-12-13 20:00 UTC (tests pause it a minute later)
async function openLayer(env, options = {}) {
  const kind = options.kind || 'web';
  const layer = LAYERS[kind];
  const page = await env.context.newPage();
  if (options.viewport) {
    await page.setViewportSize(options.viewport);
  }
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  page.errors = errors;
  const logs = [];
  page.on('console', (msg) => logs.push({ type: msg.type(), text: msg.text() }));
  page.logs = logs;
  if (options.before) {
    await page.addInitScript(options.before);
  }
  if (options.bindings !== false) {
    await page.addInitScript(installRecorder, layer.functions);
  }
  if (options.scripts !== false) {
    await page.addInitScript({ content: fillScripts(options.scriptNames || layer.scripts, options.values) });
  }
  if (options.clock) {
    await page.clock.install({ time: new Date('2026-12-13T20:00:00Z') });
  }
  const url = options.url || env.server.base + '/mock/webclient.html';
  await page.goto(url);
  return page;
}

function calls(page, name) {
  return page.evaluate((n) => window.__calls.filter((c) => !n || c.name === n), name || null);
}

async function waitForCall(page, name, count = 1) {
  await page.waitForFunction(([n, k]) => window.__calls.filter((c) => c.name === n).length >= k,
    [name, count], { timeout: 10000 });
  return calls(page, name);
}

// Resolves when a console line that passes the test has been seen.
async function waitForLog(page, test, timeout = 10000) {
  if (page.logs.some(test)) {
    return;
  }
  await page.waitForEvent('console', {
    predicate: (msg) => test({ type: msg.type(), text: msg.text() }),
    timeout
  });
}

function clearCalls(page) {
  return page.evaluate(() => window.__calls.splice(0));
}

// Waits until every animation that ends has ended (fades, entry effects).
function settle(page) {
  return page.evaluate(() => Promise.all(document.getAnimations()
    .filter((a) => a.effect && a.effect.getComputedTiming().iterations !== Infinity)
    .map((a) => a.finished.catch(() => null))));
}

async function screenshot(page, name) {
  fs.mkdirSync(RESULTS, { recursive: true });
  await page.screenshot({ path: path.join(RESULTS, name + '.png') });
}

// The about panel and the overlay are layers drawn over the web client: the
// picture shows a layer's page, painted without a background, over another page.
async function screenshotLayered(env, below, above, name) {
  const under = await below.screenshot();
  const over = await above.screenshot({ omitBackground: true });
  const canvas = await env.context.newPage();
  const size = above.viewportSize();
  await canvas.setViewportSize(size);
  const img = (png) => '<img style="position:absolute;left:0;top:0" src="data:image/png;base64,' + png.toString('base64') + '">';
  await canvas.setContent('<body style="margin:0">' + img(under) + img(over) + '</body>');
  await canvas.waitForFunction(() => [...document.images].every((i) => i.complete));
  await screenshot(canvas, name);
  await canvas.close();
}

module.exports = { OPEN_SHADOWS, screenshotLayered, launch, openLayer, calls, waitForCall, waitForLog, clearCalls, screenshot, settle, FLAGS };
