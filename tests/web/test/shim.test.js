'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openLayer, calls, waitForCall, clearCalls } = require('../support/harness');
const { defaultSettingsView } = require('../support/fill');

const PROFILE = '{"Name":"Velinor Desktop","MaxStreamingBitrate":120000000,"DirectPlayProfiles":[{"Type":"Video","Container":"mkv,mp4"}]}';

describe('native shim', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  function open(options = {}) {
    return openLayer(env, {
      ...options,
      values: { deviceProfile: PROFILE, ...(options.values || {}) }
    });
  }

  describe('cvpInfo', () => {
    it('carries the saved settings, with quotes and backslashes surviving injection', async () => {
      const page = await open({
        values: {
          serverUrl: "https://media.example.org/o'brien\\",
          settings: {
            hwdec: 'd3d11va', audioPassthrough: 'ac3,eac3', audioExclusive: true, audioChannels: '5.1',
            transparentTitlebar: false, logLevel: 'debug', forceTranscoding: true, hideScrollbar: false,
            deviceName: "Kim's \\ PC\n2", deviceNameDefault: 'TESTBOX', hwdecOptions: ['auto', 'no', 'd3d11va', 'nvdec', 'vulkan']
          },
          decorationOptions: ['csd'],
          decorationMode: 'csd'
        }
      });
      const info = await page.evaluate(() => window.cvpInfo);
      assert.equal(info.version, '0.1.0-dev');
      assert.equal(info.deviceName, "Kim's \\ PC\n2");
      assert.equal(info.mode, 'desktop');
      assert.equal(info.scriptPath, '');
      assert.deepEqual(info.sections.map((s) => [s.key, s.order]), [['playback', 0], ['audio', 1], ['transcode', 2], ['advanced', 3]]);
      assert.deepEqual(info.settings, {
        main: { enableMPV: true, fullscreen: false, userWebClient: "https://media.example.org/o'brien\\" },
        playback: { hwdec: 'd3d11va' },
        audio: { audioPassthrough: 'ac3,eac3', audioExclusive: true, audioChannels: '5.1' },
        transcode: { forceTranscoding: true },
        advanced: { transparentTitlebar: false, windowDecorations: 'csd', hideScrollbar: false, logLevel: 'debug', deviceName: "Kim's \\ PC\n2" }
      });
      assert.deepEqual(info.settingsUpdate, []);
      assert.deepEqual(info.settingsDescriptionsUpdate, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    it('keeps placeholder tokens inside values as they are, and the joined scripts still run', async () => {
      const tokens = '__SERVER_URL__ __SETTINGS_JSON__ __APP_VERSION__ __WINDOW_DECORATION_OPTIONS__ ' +
        '__DEVICE_PROFILE_JSON__ __WINDOW_DECORATIONS__';
      const page = await open({
        values: {
          serverUrl: 'https://media.example.org/' + tokens,
          settings: { ...defaultSettingsView(), deviceName: "Kim's " + tokens },
          deviceProfile: JSON.stringify({ Name: tokens }),
          decorationMode: 'csd'
        }
      });
      const info = await page.evaluate(() => window.cvpInfo);
      assert.deepEqual(page.errors, []);
      assert.equal(info.deviceName, "Kim's " + tokens);
      assert.equal(info.settings.main.userWebClient, 'https://media.example.org/' + tokens);
      assert.equal(info.settings.advanced.windowDecorations, 'csd');
      await page.close();
    });

    it('fills defaults and describes every setting; one decoration option gives no decoration entry', async () => {
      const page = await open({ values: { decorationOptions: ['server'] } });
      const info = await page.evaluate(() => window.cvpInfo);
      assert.equal(info.deviceName, 'TESTBOX');
      assert.deepEqual(info.settings.playback, { hwdec: 'auto' });
      assert.deepEqual(info.settings.audio, { audioPassthrough: '', audioExclusive: false, audioChannels: '' });
      assert.equal(info.settings.advanced.transparentTitlebar, true);
      assert.equal(info.settings.advanced.windowDecorations, null);
      const keys = Object.fromEntries(Object.entries(info.settingsDescriptions).map(([s, list]) => [s, list.map((d) => d.key)]));
      assert.deepEqual(keys, {
        playback: ['hwdec'],
        audio: ['audioPassthrough', 'audioExclusive', 'audioChannels'],
        transcode: ['forceTranscoding'],
        advanced: ['hideScrollbar', 'deviceName', 'logLevel']
      });
      const device = info.settingsDescriptions.advanced[1];
      assert.deepEqual([device.inputType, device.maxLength, device.placeholder], ['text', 64, 'TESTBOX']);
      assert.deepEqual(info.settingsDescriptions.playback[0].options, defaultSettingsView().hwdecOptions);
      assert.equal(info.settingsDescriptions.audio[0].inputType, 'textarea');
      assert.deepEqual(info.settingsDescriptions.advanced[2].options.map((o) => o.value), ['', 'verbose', 'debug', 'warn', 'error']);
      await page.close();
    });

    it('on a Mac with several decoration options starts the advanced list with both window entries', async () => {
      const page = await open({
        before: "Object.defineProperty(navigator, 'platform', { get: () => 'MacIntel' });",
        values: { decorationOptions: ['csd', 'server', 'serverThemed', 'tiled'] }
      });
      const advanced = await page.evaluate(() => window.cvpInfo.settingsDescriptions.advanced);
      assert.deepEqual(advanced.map((d) => d.key).slice(0, 3), ['windowDecorations', 'transparentTitlebar', 'hideScrollbar']);
      assert.deepEqual(advanced[0].options, [
        { value: null, title: 'Auto' },
        { value: 'csd', title: 'In-app (client-side)' },
        { value: 'server', title: 'System (server-side)' },
        { value: 'serverThemed', title: 'System, themed (KDE)' },
        { value: 'tiled', title: 'tiled' }
      ]);
      // The Mac title bar inset and the video controls report.
      const height = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--mac-titlebar-height').trim());
      assert.equal(height, '22px');
      await page.evaluate(() => window.Events.trigger(document, 'SHOW_VIDEO_OSD', [1]));
      assert.deepEqual((await calls(page, 'setOsdVisible')).map((c) => c.args), [[true]]);
      await page.close();
    });
  });

  describe('NativeShell', () => {
    it('answers the web client as a desktop host', async () => {
      const page = await open();
      const answers = await page.evaluate(async () => {
        const host = window.NativeShell.AppHost;
        return {
          init: await host.init(),
          layout: host.getDefaultLayout(),
          supports: ['ExitMenu', 'clientsettings', 'FileDownload', 'chromecast', 'exit'].map((c) => host.supports(c)),
          profile: host.getDeviceProfile(),
          sameSync: host.getSyncProfile() === host.getDeviceProfile(),
          names: [host.appName(), host.appVersion(), host.deviceName()],
          plugins: window.NativeShell.getPlugins(),
          classes: [window.mpvVideoPlayer() === window._mpvVideoPlayer, window.mpvAudioPlayer() === window._mpvAudioPlayer,
            window.inputPlugin() === window._inputPlugin],
          api: (await window.apiPromise) === window.api
        };
      });
      assert.deepEqual(answers.init, { deviceName: 'TESTBOX', appName: 'Velinor Desktop', appVersion: '0.1.0-dev' });
      assert.equal(answers.layout, 'desktop');
      assert.deepEqual(answers.supports, [true, true, true, false, false]);
      assert.deepEqual(answers.profile, JSON.parse(PROFILE));
      assert.equal(answers.sameSync, true);
      assert.deepEqual(answers.names, ['Velinor Desktop', '0.1.0-dev', 'TESTBOX']);
      assert.deepEqual(answers.plugins, ['mpvVideoPlayer', 'mpvAudioPlayer', 'inputPlugin']);
      assert.deepEqual(answers.classes, [true, true, true]);
      assert.equal(answers.api, true);

      await page.evaluate(() => window.NativeShell.AppHost.exit());
      assert.equal((await calls(page, 'appExit')).length, 1);
      await page.close();
    });

    it('opens external links as popups', async () => {
      const page = await open();
      const [popup] = await Promise.all([
        env.context.waitForEvent('page'),
        page.evaluate((url) => window.NativeShell.openUrl(url, '_self'), env.server.base + '/mock/plain.html')
      ]);
      await popup.waitForLoadState();
      assert.equal(popup.url(), env.server.base + '/mock/plain.html');
      await popup.close();
      await page.close();
    });
  });

  describe('window.api', () => {
    it('turns player and settings calls into native calls', async () => {
      const page = await open();
      await clearCalls(page);
      await page.evaluate(() => {
        const p = window.api.player;
        p.stop(); p.pause(); p.play(); p.seekTo(1500.6); p.setVolume(40); p.setMuted(true);
        p.setPlaybackRate(1250); p.setSubtitleStream(2); p.setAudioStream(0); p.addSubtitleStream('http://s/sub.srt');
        p.addAudioStream('http://s/a.mka'); p.setSubtitleDelay(1250); p.setAudioDelay(-500); p.setAspectMode('cover');
        p.setVideoRectangle(0, 0, 10, 10);
        const s = window.api.settings;
        s.setValue('main', 'userWebClient', null);
        s.setValue('audio', 'audioExclusive', false);
        s.setValue('playback', 'codecs', ['h264', 'hevc']);
        s.setValue('advanced', 'count', 5);
        window.api.system.exit();
      });
      const seen = (await calls(page)).map((c) => [c.name, ...c.args]);
      assert.deepEqual(seen, [
        ['playerStop'], ['playerPause'], ['playerPlay'], ['playerSeek', 1500.6], ['playerSetVolume', 40],
        ['playerSetMuted', true], ['playerSetSpeed', 1250], ['playerSetSubtitle', 2], ['playerSetAudio', 0],
        ['playerAddSubtitle', 'http://s/sub.srt'], ['playerAddAudio', 'http://s/a.mka'], ['playerSetSubtitleDelay', 1.25],
        ['playerSetAudioDelay', -0.5], ['playerSetAspectMode', 'cover'],
        ['setSettingValue', 'main', 'userWebClient'], ['setSettingValue', 'audio', 'audioExclusive', 'false'],
        ['setSettingValue', 'playback', 'codecs', '["h264","hevc"]'], ['setSettingValue', 'advanced', 'count', '5'],
        ['appExit']
      ]);
      assert.equal((await calls(page, 'setSettingValue'))[0].argc, 2, 'null travels as a missing value');
      await page.close();
    });

    it('load sends playerLoad and calls its callback exactly once, whichever signal comes first', async () => {
      const page = await open();
      const counts = await page.evaluate(() => {
        const p = window.api.player;
        const out = {};
        let first = 0;
        p.load('http://s/v.mkv', { startMilliseconds: 5000, isInfiniteStream: 1 }, { metadata: { Id: 'x', Name: 'N' } }, 1, 2, 0,
          undefined, 'http://s/s.srt', () => first++);
        window._nativeEmit('playing');
        window._nativeEmit('playing');
        window._nativeEmit('error', { message: 'late' });
        out.first = first;
        let second = 0;
        p.load('http://s/w.mkv', {}, {}, 1, 1, 0, null, null, () => second++);
        window._nativeEmit('error', 'broken');
        window._nativeEmit('playing');
        out.second = second;
        return out;
      });
      assert.deepEqual(counts, { first: 1, second: 1 });
      const loads = await calls(page, 'playerLoad');
      assert.deepEqual(loads.map((c) => c.args), [
        ['http://s/v.mkv', 5000, 1, 2, 0, '{"Id":"x","Name":"N"}', '', 'http://s/s.srt', true],
        ['http://s/w.mkv', undefined, 1, 1, 0, '{}', '', '', false]
      ]);
      await page.close();
    });

    it('keeps firing the other listeners when one throws', async () => {
      const page = await open();
      const heard = await page.evaluate(() => {
        const heard = [];
        const p = window.api.player;
        const twice = () => heard.push('twice');
        p.paused.connect(() => { throw new Error('boom'); });
        p.paused.connect(twice);
        p.paused.connect(twice);
        p.paused.connect(() => heard.push('last'));
        window._nativeEmit('paused');
        p.paused.disconnect(twice);
        window._nativeEmit('paused');
        return heard;
      });
      assert.deepEqual(heard, ['twice', 'twice', 'last', 'twice', 'last']);
      assert.ok(page.logs.some((l) => l.type === 'error' && l.text.startsWith('[Media] [Signal] paused error:')));
      await page.close();
    });
  });

  describe('receivers of native calls', () => {
    it('fire signals, store position, duration and buffered ranges', async () => {
      const page = await open();
      const seen = await page.evaluate(() => {
        const out = [];
        const p = window.api.player;
        const i = window.api.input;
        p.buffering.connect(() => out.push('buffering'));
        p.positionUpdate.connect((ms) => out.push(['position', ms]));
        p.updateDuration.connect((ms) => out.push(['duration', ms]));
        i.hostInput.connect((a) => out.push(['host', a]));
        i.rateChanged.connect((r) => out.push(['rate', r]));
        i.positionSeek.connect((ms) => out.push(['seek', ms]));
        window._nativeEmit('buffering');
        window._nativeEmit('noSuchSignal');
        window._nativeUpdatePosition(1234);
        window._nativeUpdateDuration(60000);
        window._nativeHostInput(['next']);
        window._nativeSetRate(1.25);
        window._nativeSeek(90000);
        window._nativeUpdateBufferedRanges([{ start: 0, end: 50 }]);
        out.push(['stored', p.getPosition(), p.getDuration(), window._bufferedRanges]);
        window._nativeUpdateBufferedRanges();
        out.push(['cleared', window._bufferedRanges]);
        return out;
      });
      assert.deepEqual(seen, [
        'buffering', ['position', 1234], ['duration', 60000], ['host', ['next']], ['rate', 1.25], ['seek', 90000],
        ['stored', 1234, 60000, [{ start: 0, end: 50 }]], ['cleared', []]
      ]);
      assert.ok(page.logs.some((l) => l.type === 'error' && l.text === '[Media] Signal not found: noSuchSignal'));
      await page.close();
    });

    it('tells the video player about fullscreen changes', async () => {
      const page = await open();
      const record = await page.evaluate(() => {
        window.webClient.record.length = 0;
        window._nativeFullscreenChanged(true);
        return { flag: window._isFullscreen, events: window.webClient.record.map((r) => r.what) };
      });
      assert.deepEqual(record, { flag: true, events: ['event:fullscreenchange'] });
      await page.close();
    });
  });

  describe('page behaviours', () => {
    it('Escape toggles fullscreen only while the page believes it is fullscreen', async () => {
      const page = await open();
      await page.keyboard.press('Escape');
      assert.equal((await calls(page, 'toggleFullscreen')).length, 0);
      await page.evaluate(() => window._nativeFullscreenChanged(true));
      await page.keyboard.press('Escape');
      assert.equal((await calls(page, 'toggleFullscreen')).length, 1);
      await page.close();
    });

    it('a double click on the page toggles fullscreen only during video, within 5 pixels and 500 ms', async () => {
      const page = await open({ clock: true });
      await page.clock.pauseAt(new Date('2026-12-13T20:01:00Z'));
      async function pressAt(x, y) {
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.up();
      }
      const toggles = () => calls(page, 'toggleFullscreen').then((c) => c.length);

      await pressAt(600, 650);
      await pressAt(602, 652);
      assert.equal(await toggles(), 0, 'no video, no toggle');

      await page.evaluate(() => {
        const c = document.createElement('div');
        c.className = 'videoPlayerContainer';
        document.body.appendChild(c);
      });
      await pressAt(600, 650);
      await pressAt(603, 653); // 18 < 25
      assert.equal(await toggles(), 1);
      await pressAt(603, 653); // third press starts a new pair
      assert.equal(await toggles(), 1);
      await pressAt(609, 653); // 6 pixels away: not a pair
      assert.equal(await toggles(), 1);
      await page.clock.runFor(500);
      await pressAt(609, 653); // same place, but half a second later
      assert.equal(await toggles(), 1);
      await page.clock.runFor(499);
      await pressAt(609, 653);
      assert.equal(await toggles(), 2);
      await page.close();
    });

    it('reports the theme colour now and whenever it changes', async () => {
      const page = await open();
      await waitForCall(page, 'themeColor');
      await page.evaluate(() => document.querySelector('meta[name="theme-color"]').setAttribute('content', '#abc'));
      await page.evaluate(() => document.querySelector('meta[name="theme-color"]').setAttribute('content', ''));
      await page.evaluate(() => document.querySelector('meta[name="theme-color"]').setAttribute('content', '#00A4DC'));
      const colours = await waitForCall(page, 'themeColor', 3);
      assert.deepEqual(colours.map((c) => c.args[0]), ['#202020', '#abc', '#00A4DC']);
      await page.close();
    });

    it('picks up a theme-color tag added after load and follows it', async () => {
      const page = await open({ url: env.server.base + '/mock/plain.html' });
      await page.evaluate(() => {
        const other = document.createElement('meta');
        other.name = 'description';
        document.head.appendChild(other);
        const meta = document.createElement('meta');
        meta.name = 'theme-color';
        meta.content = '#111111';
        document.head.appendChild(meta);
      });
      await waitForCall(page, 'themeColor');
      await page.evaluate(() => document.querySelector('meta[name="theme-color"]').setAttribute('content', '#222222'));
      const colours = await waitForCall(page, 'themeColor', 2);
      assert.deepEqual(colours.map((c) => c.args[0]), ['#111111', '#222222']);
      await page.close();
    });

    it('hides scrollbars only when asked, and the cursor while the mouse is idle', async () => {
      const hidden = await open();
      const shown = await open({ values: { settings: { ...defaultSettingsView(), hideScrollbar: false } } });
      const look = (page) => page.evaluate(() => {
        document.body.classList.add('mouseIdle');
        return {
          scrollbar: getComputedStyle(document.documentElement).scrollbarWidth,
          cursor: getComputedStyle(document.querySelector('.pageTitle')).cursor
        };
      });
      assert.deepEqual(await look(hidden), { scrollbar: 'none', cursor: 'none' });
      assert.deepEqual(await look(shown), { scrollbar: 'auto', cursor: 'none' });
      await hidden.close();
      await shown.close();
    });

    it('runs without bindings and without a device profile', async () => {
      const page = await openLayer(env, { bindings: false });
      const result = await page.evaluate(() => {
        window.api.player.play();
        window.api.settings.setValue('a', 'b', true);
        window.NativeShell.AppHost.exit();
        return { profile: window.NativeShell.AppHost.getDeviceProfile(), cvpNative: typeof window.cvpNative };
      });
      assert.deepEqual(result, { profile: {}, cvpNative: 'undefined' });
      assert.deepEqual(page.errors, []);
      assert.ok(page.logs.some((l) => l.text === '[Media] Native shim installed'));
      await page.close();
    });
  });
});
