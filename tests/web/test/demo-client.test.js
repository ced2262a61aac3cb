'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const { launch, openLayer, calls, waitForCall, waitForLog, clearCalls, screenshot } = require('../support/harness');
const demo = require('../support/demo-server');

const PROFILE = '{"Name":"Velinor Desktop","MaxStaticBitrate":1000000000,' +
  '"DirectPlayProfiles":[{"Container":"matroska,mkv","Type":"Video"},{"Container":"flac","Type":"Audio"},{"Type":"Photo"}],' +
  '"TranscodingProfiles":[{"Type":"Audio"}]}';

describe('demo web client', () => {
  let env;
  let server;
  let cache;
  before(async () => {
    cache = demo.tempCache();
    server = await demo.start(cache);
    env = await launch();
  });
  after(async () => {
    await env.close();
    await server.stop();
    fs.rmSync(cache, { recursive: true, force: true });
  });

  // The page as the program shows it: the web layer's scripts injected, a recording cvpNative.
  async function open(query = '', options = {}) {
    const page = await openLayer(env, { url: server.base + '/web/' + query, values: { deviceProfile: PROFILE }, ...options });
    await page.waitForSelector('body[data-ready="true"]');
    return page;
  }
  const text = (page, selector) => page.locator(selector).textContent();
  const native = async (page, name) => (await calls(page, name)).map((c) => c.args);
  const emit = (page, script) => page.evaluate(script);

  it('finds the native shell, builds the plugins and hands the device profile to the server', async () => {
    const page = await open();
    assert.equal(await text(page, '#host'),
      'Velinor Desktop 0.1.0-dev on TESTBOX (plugins: mpvVideoPlayer, mpvAudioPlayer, inputPlugin)');
    assert.deepEqual(await page.evaluate(() => window.demoHost.plugins.map((p) => p.id)),
      ['mpvvideoplayer', 'mpvaudioplayer', 'inputPlugin']);
    assert.equal(await text(page, '#profile'), 'Device profile sent: Velinor Desktop, 3 direct-play and 1 transcoding profiles');
    await server.waitForLog(/device profile received: Velinor Desktop, 3 direct-play and 1 transcoding profiles/);
    assert.deepEqual(await page.locator('.item').evaluateAll((items) => items.map((i) => i.dataset.id)), ['demo-video', 'demo-music']);
    // The shim follows the page's theme colour.
    assert.deepEqual(await native(page, 'themeColor'), [['#14181f']]);
    await page.waitForFunction(() => [...document.querySelectorAll('.item img')].every((i) => i.complete && i.naturalWidth > 0));
    await screenshot(page, 'demo-client');
    assert.deepEqual(page.errors, []);
  });

  it('plays the video on a click: load with URL, start and tracks, then playing, position, pause, seek, tracks', async () => {
    const page = await open();
    await clearCalls(page);
    await page.click('.item[data-id="demo-video"]');
    const [load] = await waitForCall(page, 'playerLoad');
    const [url, start, video, audio, subtitle, metadata, externalAudio, externalSub, infinite] = load.args;
    assert.equal(url, server.base + '/media/demo-video.mkv');
    assert.deepEqual([start, video, audio, subtitle, externalAudio, externalSub, infinite], [0, 1, 1, 1, '', '', false]);
    assert.equal(JSON.parse(metadata).Id, 'demo-video');
    // The URL the player gets is one the server plays, from any byte on.
    const part = await fetch(url, { headers: { Range: 'bytes=4-7' } });
    assert.equal(part.status, 206);
    await part.arrayBuffer();

    assert.deepEqual(await native(page, 'playerOsdActive'), [[true]]);
    assert.equal(await page.locator('.videoPlayerContainer .mpvPoster').count(), 1);
    assert.equal(await page.isVisible('#osd'), true);

    await emit(page, () => {
      window._nativeUpdateDuration(20000);
      window._nativeEmit('playing');
      window._nativeUpdatePosition(5000);
    });
    await page.waitForFunction(() => document.getElementById('position').textContent === '0:05 / 0:20');
    assert.equal(await page.inputValue('#seek'), '5000');
    assert.equal(await text(page, '#status'), 'Playing Test Pattern');
    // The poster gives way to the native picture under a transparent page.
    assert.equal(await page.locator('.mpvPoster').count(), 0);
    await page.waitForFunction(() => document.documentElement.classList.contains('videoPlaying'));
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgba(0, 0, 0, 0)');
    // The input plugin hears of the start from the playback manager.
    await waitForCall(page, 'notifyMetadata');
    assert.deepEqual(await native(page, 'notifyPlaybackState'), [['Playing']]);

    await clearCalls(page);
    await page.click('#playPause');
    await waitForCall(page, 'playerPause');
    await emit(page, () => window._nativeEmit('paused'));
    await page.waitForFunction(() => document.getElementById('playPause').textContent === 'Play');
    assert.equal(await text(page, '#status'), 'Paused Test Pattern');
    await page.click('#playPause');
    await waitForCall(page, 'playerPlay');
    await emit(page, () => window._nativeEmit('playing'));
    await page.waitForFunction(() => document.getElementById('playPause').textContent === 'Pause');

    await page.locator('#seek').fill('12000');
    assert.deepEqual(await native(page, 'playerSeek'), [[12000]]);
    await page.selectOption('#audioTrack', '2');
    await page.selectOption('#subtitleTrack', '-1');
    assert.deepEqual(await native(page, 'playerSetAudio'), [[2]]);
    assert.deepEqual(await native(page, 'playerSetSubtitle'), [[0]]);
    assert.deepEqual(page.errors, []);
  });

  it('returns to the list when the file ends, and the Stop button stops', async () => {
    const page = await open('?autoplay=video');
    await waitForCall(page, 'playerLoad');
    await emit(page, () => window._nativeEmit('playing'));
    await waitForCall(page, 'notifyPlaybackState');
    await clearCalls(page);
    await emit(page, () => window._nativeEmit('finished'));
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Stopped');
    assert.equal(await page.isVisible('#osd'), false);
    assert.equal(await page.locator('.videoPlayerContainer').count(), 0);
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('videoPlaying')), false);
    assert.deepEqual(await native(page, 'notifyPlaybackState'), [['Stopped']]);
    assert.ok((await native(page, 'playerStop')).length >= 1);

    await clearCalls(page);
    await page.click('.item[data-id="demo-video"]');
    await waitForCall(page, 'playerLoad');
    await emit(page, () => window._nativeEmit('playing'));
    await page.click('#stop');
    await waitForCall(page, 'playerStop');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Stopped');
    assert.equal(await page.evaluate(() => window.demoHost.currentSession()), null);
  });

  it('autoplays the music from a start position, with its cover art for the media controls', async () => {
    const page = await open('?autoplay=audio&start=3');
    const [load] = await waitForCall(page, 'playerLoad');
    const [url, start, video, audio, subtitle, metadata] = load.args;
    assert.equal(url, server.base + '/media/demo-music.flac');
    assert.deepEqual([start, video, audio, subtitle], [3000, 0, 1, 0]);
    assert.deepEqual(JSON.parse(metadata).Artists, ['The Test Tones']);
    assert.equal(await page.isVisible('#nowPlaying'), true);
    assert.equal(await page.isVisible('#audioTrack'), false);
    assert.equal(await page.locator('.videoPlayerContainer').count(), 0);

    await emit(page, () => {
      window._nativeEmit('playing');
      window._nativeUpdatePosition(3500);
    });
    const [artwork] = await waitForCall(page, 'notifyArtwork');
    assert.match(artwork.args[0], /^data:image\/png;base64,iVBORw0KGgo/);
    await page.waitForFunction(() => document.getElementById('position').textContent === '0:03 / 0:20');
    await page.waitForFunction(() => document.getElementById('art').naturalWidth > 0);
    await screenshot(page, 'demo-client-music');
  });

  it('is driven from the keyboard: Enter on the first item, Space, arrows, Q', async () => {
    const page = await open();
    assert.equal(await page.evaluate(() => document.activeElement.dataset.id), 'demo-video');
    // Without a session the keys keep their page meaning.
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await native(page, 'playerSeek'), []);
    await clearCalls(page);
    await page.keyboard.press('Enter');
    await waitForCall(page, 'playerLoad');
    await emit(page, () => {
      window._nativeUpdateDuration(20000);
      window._nativeEmit('playing');
      window._nativeUpdatePosition(4200);
    });
    await page.keyboard.press(' ');
    await waitForCall(page, 'playerPause');
    await emit(page, () => window._nativeEmit('paused'));
    await page.keyboard.press('k');
    await waitForCall(page, 'playerPlay');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await native(page, 'playerSeek'), [[14200], [4200]]);
    // Space did not also press the focused item again.
    assert.equal((await native(page, 'playerLoad')).length, 1);
    await page.keyboard.press('Q');
    await waitForCall(page, 'windowClose');
    assert.deepEqual(page.errors, []);
  });

  it('writes what it hears from the host as [Demo] console lines', async () => {
    const page = await open('?autoplay=video');
    await waitForCall(page, 'playerLoad');
    // Where the video controls are, for a run that can only click on the screen.
    await waitForLog(page, (line) => line.text.startsWith('[Demo] controls '));
    const box = (selector) => page.locator(selector).evaluate((e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
    });
    const controls = '[Demo] controls playPause=' + await box('#playPause') + ' seek=' + await box('#seek') +
      ' close=' + await box('#close');
    assert.ok(page.logs.some((line) => line.text === controls), controls);
    await emit(page, () => {
      window._nativeUpdateDuration(20000);
      window._nativeEmit('playing');
      window._nativeUpdatePosition(1200);
      window._nativeUpdatePosition(1900);
      window._nativeUpdatePosition(2100);
      window._nativeEmit('paused');
      window._nativeFullscreenChanged(true);
      window._nativeFullscreenChanged(false);
      window._nativeEmit('finished');
    });
    await waitForLog(page, (line) => line.text === '[Demo] stopped');
    const lines = page.logs.filter((line) => line.text.startsWith('[Demo] ') && line.text !== controls)
      .map((line) => line.type + ' ' + line.text);
    // The list is ready while the autoplayed item starts: either line may come first.
    const ready = lines.indexOf('log [Demo] ready, 2 items');
    assert.ok(ready > 0, lines.join('\n'));
    lines.splice(ready, 1);
    assert.deepEqual(lines, [
      'log [Demo] native shell: Velinor Desktop 0.1.0-dev on TESTBOX (plugins: mpvVideoPlayer, mpvAudioPlayer, inputPlugin)',
      'log [Demo] loading Test Pattern',
      'log [Demo] position 0:00',
      'log [Demo] playing Test Pattern',
      'log [Demo] position 0:01',
      'log [Demo] position 0:02',
      'log [Demo] paused',
      'log [Demo] fullscreen on',
      'log [Demo] fullscreen off',
      'log [Demo] stopped'
    ]);
  });

  it('sends windowClose from the Close button', async () => {
    const page = await open();
    await clearCalls(page);
    await page.click('#close');
    const closes = await waitForCall(page, 'windowClose');
    assert.deepEqual(closes.map((c) => c.argc), [0]);
  });

  it('in a plain browser says it needs the program and plays nothing', async () => {
    const page = await open('?autoplay=video', { bindings: false, scripts: false });
    assert.equal(await text(page, '#host'), 'No native shell here: open this server in Velinor Desktop to play.');
    assert.equal(await text(page, '#status'), 'Playing needs Velinor Desktop');
    await page.click('#close');
    assert.equal(await text(page, '#status'), 'Only Velinor Desktop can close this window');
    assert.deepEqual(page.errors, []);
  });
});
