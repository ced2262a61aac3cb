'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, waitForCall, screenshot, settle } = require('../support/harness');

describe('connection overlay', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  async function openOverlay(options = {}) {
    const page = await openLayer(env, { kind: 'overlay', url: env.server.base + '/resources/overlay.html', ...options });
    await waitForCall(page, 'getSavedServerUrl');
    return page;
  }

  function answerSaved(page, url) {
    return page.evaluate((u) => window._onSavedServerUrl(u), url);
  }

  function answerProbe(page, url, success, resolved) {
    return page.evaluate(([u, s, r]) => window._onServerConnectivityResult(u, s, r), [url, success, resolved]);
  }

  function visible(page, selector) {
    return page.isVisible(selector);
  }

  it('connects to the saved server without showing the form, then fades out and closes', async () => {
    // A page the test opened may not close itself; record the request instead.
    const page = await openOverlay({ before: 'window.close = () => { window.__closeRequested = true; };' });
    await answerSaved(page, 'http://media.local:8096');
    const [probe] = await waitForCall(page, 'checkServerConnectivity');
    assert.deepEqual(probe.args, ['http://media.local:8096']);
    assert.equal(await visible(page, '#spinner'), true);
    for (const hidden of ['#title', '#address', '#connect-button']) {
      assert.equal(await visible(page, hidden), false, hidden + ' must stay hidden');
    }

    await answerProbe(page, 'http://media.local:8096', true, 'http://media.local:8096/web');
    const [dismiss] = await waitForCall(page, 'dismissOverlay');
    const saved = await calls(page, 'saveServerUrl');
    assert.deepEqual(saved.map((c) => c.args), [['http://media.local:8096/web']]);
    assert.equal((await calls(page, 'navigateMain')).length, 0, 'start-up already loaded the saved server');
    assert.ok(dismiss.at - probe.at >= 990, 'the spinner stays for at least a second');
    assert.equal(await page.evaluate(() => document.body.classList.contains('fade-out')), true);
    assert.equal(await page.evaluate(() => !!window.__closeRequested), false, 'closes only after the fade');
    await page.waitForFunction(() => window.__closeRequested === true);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).opacity), '0');
    await page.close();
  });

  it('probes a typed address on Enter and sends the main browser to the resolved URL', async () => {
    const page = await openOverlay();
    await answerSaved(page, '');
    await page.waitForSelector('#address', { state: 'visible' });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'address');
    assert.equal(await page.isDisabled('#connect-button'), true);

    await page.keyboard.type('  192.168.1.20:8096 ');
    assert.equal(await page.isDisabled('#connect-button'), false);
    await page.keyboard.press('Enter');
    const [probe] = await waitForCall(page, 'checkServerConnectivity');
    assert.deepEqual(probe.args, ['  192.168.1.20:8096 '], 'the native side trims');

    await answerProbe(page, '  192.168.1.20:8096 ', true, 'http://192.168.1.20:8096');
    await waitForCall(page, 'dismissOverlay');
    const names = (await calls(page)).map((c) => c.name).filter((n) => !n.startsWith('csd'));
    assert.deepEqual(names, ['getSavedServerUrl', 'checkServerConnectivity', 'saveServerUrl', 'navigateMain', 'dismissOverlay']);
    assert.deepEqual((await calls(page, 'navigateMain'))[0].args, ['http://192.168.1.20:8096']);
  });

  it('ignores Enter on an empty or blank field', async () => {
    const page = await openOverlay();
    await answerSaved(page, '');
    await page.waitForSelector('#address', { state: 'visible' });
    await page.keyboard.press('Enter');
    await page.keyboard.type('   ');
    await page.keyboard.press('Enter');
    assert.equal(await page.isDisabled('#connect-button'), true);
    assert.equal((await calls(page, 'checkServerConnectivity')).length, 0);
    await page.close();
  });

  it('shows the form with the saved address and the failure dialog when the saved server fails', async () => {
    const page = await openOverlay();
    await answerSaved(page, 'https://gone.example.org');
    await waitForCall(page, 'checkServerConnectivity');
    await answerProbe(page, 'https://gone.example.org', false, '');
    await page.waitForSelector('.dialog.scaleIn');
    assert.equal(await page.inputValue('#address'), 'https://gone.example.org');
    assert.equal(await page.textContent('#title'), 'Server Address');
    assert.equal(await page.textContent('.dialog h1'), 'Connection Failure');
    assert.equal(await page.textContent('.dialog-message'),
      "We're unable to connect to the selected server right now. Please ensure it is running and try again.");
    assert.equal(await visible(page, '#spinner'), false);
    assert.equal((await calls(page, 'saveServerUrl')).length, 0);
    await settle(page);
    await screenshot(page, 'overlay-failure-dialog');

    await page.click('.dialog-button');
    assert.equal(await page.$('.dialog'), null);
    assert.equal(await page.isEnabled('#address'), true);
    await page.close();
  });

  for (const ending of ['failure', 'cancel']) {
    it(`after the saved server's ${ending}, a successful check sends the main browser to the new server`, async () => {
      const page = await openOverlay();
      await answerSaved(page, 'https://gone.example.org');
      await waitForCall(page, 'checkServerConnectivity');
      if (ending === 'failure') {
        await answerProbe(page, 'https://gone.example.org', false, '');
      } else {
        await page.keyboard.press('Escape');
      }
      await page.waitForSelector('.dialog');
      await page.click('.dialog-button');

      await page.fill('#address', 'media.local');
      await page.keyboard.press('Enter');
      await waitForCall(page, 'checkServerConnectivity', 2);
      await answerProbe(page, 'media.local', true, 'http://media.local:8096');
      const [navigate] = await waitForCall(page, 'navigateMain');
      assert.deepEqual(navigate.args, ['http://media.local:8096']);
      await page.close();
    });
  }

  it('cancels with Escape during the pre-fade wait even though the probe succeeded', async () => {
    const page = await openOverlay();
    await answerSaved(page, '');
    await page.fill('#address', 'media.local');
    await page.click('#connect-button');
    await waitForCall(page, 'checkServerConnectivity');
    await answerProbe(page, 'media.local', true, 'http://media.local:8096');
    await waitForCall(page, 'navigateMain');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.dialog');

    assert.equal((await calls(page, 'cancelServerConnectivity')).length, 1);
    assert.deepEqual((await calls(page, 'saveServerUrl')).map((c) => c.args), [['http://media.local:8096']],
      'the saved URL was updated before the cancel');
    assert.equal((await calls(page, 'dismissOverlay')).length, 0);
    assert.ok(page.logs.some((l) => l.text.startsWith('Cancelling pre-fade timer')));
    assert.equal(await visible(page, '#address'), true);
    await page.close();
  });

  it('ignores a probe result that arrives after a cancel, and keeps one dialog per failure', async () => {
    const page = await openOverlay();
    await answerSaved(page, '');
    await page.fill('#address', 'slow.example');
    await page.keyboard.press('Enter');
    await waitForCall(page, 'checkServerConnectivity');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.dialog');
    await answerProbe(page, 'slow.example', true, 'http://slow.example');
    assert.equal((await calls(page, 'saveServerUrl')).length, 0);

    await page.click('.dialog-button');
    await page.keyboard.press('Enter');
    await waitForCall(page, 'checkServerConnectivity', 2);
    await answerProbe(page, 'slow.example', false, '');
    await page.waitForSelector('.dialog');
    assert.equal(await page.locator('.dialog').count(), 1);
    await page.close();
  });

  it('fails when the probe binding never appears', async () => {
    const page = await openLayer(env, {
      kind: 'overlay', url: env.server.base + '/resources/overlay.html', bindings: false, scripts: false
    });
    await page.waitForSelector('#address', { state: 'visible' });
    await page.fill('#address', 'media.local');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.dialog', { timeout: 10000 });
    assert.ok(page.logs.some((l) => l.type === 'error' && l.text.includes('Native connectivity check not available')));
    await page.close();
  });

  describe('languages', () => {
    const cases = [
      { language: 'pt-BR', lang: 'pt-br', heading: 'Endereço do servidor', button: 'Conectar' },
      { language: 'de-AT', lang: 'de', heading: 'Serveradresse', button: 'Verbinden' },
      { language: 'xx-YY', lang: 'en-us', heading: 'Server Address', button: 'Connect' },
      { language: 'ja', lang: 'ja', heading: 'サーバーアドレス', button: '接続' },
      { language: 'kw', lang: 'kw', heading: 'Server Address', button: 'Connect' }
    ];
    for (const c of cases) {
      it(`browser language ${c.language} uses ${c.lang}`, async () => {
        const shown = await openLayer(env, {
          kind: 'overlay',
          url: env.server.base + '/resources/overlay.html',
          before: `Object.defineProperty(navigator, 'language', { get: () => ${JSON.stringify(c.language)} });`
        });
        await answerSaved(shown, '');
        await shown.waitForSelector('#address', { state: 'visible' });
        assert.equal(await shown.evaluate(() => window.overlayStrings.lang), c.lang);
        assert.equal(await shown.textContent('#title'), c.heading);
        assert.equal(await shown.textContent('#connect-button'), c.button);
        assert.equal(await shown.getAttribute('#title', 'data-original-text'), c.heading);
        await shown.close();
      });
    }

    it('has all 93 records with the seven texts, English complete', async () => {
      const page = await openOverlay();
      const table = await page.evaluate(() => window.overlayLanguages);
      assert.equal(table.length, 93);
      const keys = ['lang', 'LabelServerHost', 'LabelServerHostHelp', 'Connect', 'HeaderConnectionFailure',
        'MessageUnableToConnectToServer', 'ButtonGotIt', 'HeaderConnectToServer'];
      for (const record of table) {
        assert.deepEqual(Object.keys(record), keys, record.lang);
      }
      const english = table.find((r) => r.lang === 'en-us');
      assert.ok(Object.values(english).every((v) => typeof v === 'string' && v.length > 0));
      assert.equal(english.HeaderConnectToServer, 'Connect to Server');
      assert.equal(new Set(table.map((r) => r.lang)).size, 93);
      await page.close();
    });
  });

  it('looks finished: the address form', async () => {
    const page = await openOverlay();
    await answerSaved(page, '');
    await page.waitForSelector('#address', { state: 'visible' });
    await settle(page);
    await screenshot(page, 'overlay-form');
    await page.close();
  });
});
