'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { launch, openLayer, calls, waitForCall, clearCalls, waitForLog } = require('../support/harness');
const { RESOURCES } = require('../support/fill');

const PROFILE = '{"Name":"Velinor Desktop"}';

// The stream list of a film: one video, an internal and an external audio,
// an internal and an external subtitle.
const STREAMS = [
  { Type: 'Video', Index: 0 },
  { Type: 'Audio', Index: 1 },
  { Type: 'Audio', Index: 2, IsExternal: true, DeliveryMethod: 'External', DeliveryUrl: 'http://srv/a2.mka' },
  { Type: 'Subtitle', Index: 3 },
  { Type: 'Subtitle', Index: 4, IsExternal: true, DeliveryMethod: 'External', DeliveryUrl: 'http://srv/s4.srt' }
];

function filmOptions(extra = {}) {
  return {
    url: 'http://srv/Videos/v1/stream.mkv',
    playerStartPositionTicks: 123456789,
    fullscreen: true,
    backdropUrl: 'http://srv/backdrop.jpg',
    playMethod: 'DirectPlay',
    item: { Id: 'v1', Name: 'Northern Lights', Type: 'Movie', MediaType: 'Video', RunTimeTicks: 36000000000 },
    mediaSource: { MediaStreams: STREAMS, DefaultAudioStreamIndex: 1, DefaultSubtitleStreamIndex: 4 },
    ...extra
  };
}

describe('player adapters', () => {
  let env;
  before(async () => {
    env = await launch();
  });
  after(async () => {
    await env.close();
  });

  const open = () => openLayer(env, { values: { deviceProfile: PROFILE } });
  const record = (page) => page.evaluate(() => window.webClient.record.splice(0).map((r) => [r.what, ...r.args]));
  const native = async (page) => (await calls(page)).map((c) => [c.name, ...c.args]);

  describe('video', () => {
    it('plays a film: tracks, container, poster, playing, position, end, destroy', async () => {
      const page = await open();
      await clearCalls(page);
      await record(page);
      await page.evaluate((o) => {
        window.__played = window.webClient.players.mpvvideoplayer.play(o).then(() => 'resolved');
      }, filmOptions());
      await waitForCall(page, 'playerLoad');
      assert.deepEqual(await native(page), [
        ['playerSetSubtitleDelay', 0],
        ['playerOsdActive', true],
        ['notifyRateChange', 1],
        ['playerSetAspectMode', 'auto'],
        ['playerLoad', 'http://srv/Videos/v1/stream.mkv', 12346, 1, 1, 0,
          JSON.stringify(filmOptions().item), '', 'http://srv/s4.srt', false]
      ]);
      const shown = await page.evaluate(() => {
        const c = document.querySelector('.videoPlayerContainer');
        return {
          first: document.body.firstElementChild === c,
          zIndex: c.style.zIndex,
          poster: c.querySelector('.mpvPoster').style.background,
          hideScroll: document.body.classList.contains('hide-scroll')
        };
      });
      assert.equal(shown.first, true);
      assert.equal(shown.zIndex, '1000');
      assert.match(shown.poster, /url\("http:\/\/srv\/backdrop\.jpg"\)/);
      assert.equal(shown.hideScroll, true);
      assert.deepEqual(await record(page), [['loading.show'], ['setBackdropTransparency', 2]]);

      await clearCalls(page);
      const after = await page.evaluate(async () => {
        window._nativeEmit('playing');
        const resolved = await window.__played;
        const c = document.querySelector('.videoPlayerContainer');
        return { resolved, poster: c.querySelectorAll('.mpvPoster').length, zIndex: c.style.zIndex };
      });
      assert.deepEqual(after, { resolved: 'resolved', poster: 0, zIndex: '' });
      const afterPlaying = await record(page);
      assert.deepEqual(afterPlaying.slice(0, 3), [['loading.hide'], ['appRouter.showVideoOsd'], ['event:playing', 'mpvvideoplayer', undefined]]);
      // The external audio stream asks the web client for a new stream, refusing the in-place switch.
      assert.deepEqual(afterPlaying[3], ['playbackManager.setAudioStreamIndex', 2, false]);

      const times = await page.evaluate(() => {
        const player = window.webClient.players.mpvvideoplayer;
        window._nativeUpdateDuration(7200000);
        window._nativeUpdatePosition(15000);
        return [player.currentTime(), player.duration(), player.seekable()];
      });
      assert.deepEqual(times, [15000, 7200000, true]);

      await record(page);
      await page.evaluate(() => {
        window._nativeEmit('finished');
        window._nativeEmit('finished');
      });
      const ended = (await record(page)).filter((r) => r[0] === 'event:stopped');
      assert.deepEqual(ended, [['event:stopped', 'mpvvideoplayer', [{ src: 'http://srv/Videos/v1/stream.mkv' }]]]);

      await clearCalls(page);
      await page.evaluate(() => window.webClient.players.mpvvideoplayer.stop(true));
      assert.deepEqual(await native(page), [['playerStop'], ['playerStop'], ['playerOsdActive', false]]);
      assert.equal(await page.$('.videoPlayerContainer'), null);
      assert.equal(await page.evaluate(() => document.body.classList.contains('hide-scroll')), false);
      const listeners = await page.evaluate(() => {
        window._nativeEmit('playing');
        return window.webClient.record.filter((r) => r.what === 'event:playing').length;
      });
      assert.equal(listeners, 0, 'signals are disconnected after destroy');
      await page.close();
    });

    it('chooses tracks from the server stream list', async () => {
      const page = await open();
      const cases = [
        [{}, { video: 1, audio: 1, subtitle: 0, externalAudioUrl: null, externalSubtitleUrl: 'http://srv/s4.srt' }],
        [{ DefaultSubtitleStreamIndex: 3 }, { video: 1, audio: 1, subtitle: 1, externalAudioUrl: null, externalSubtitleUrl: null }],
        [{ DefaultAudioStreamIndex: 2 }, { video: 1, audio: 0, subtitle: 0, externalAudioUrl: 'http://srv/a2.mka', externalSubtitleUrl: 'http://srv/s4.srt' }],
        [{ DefaultAudioStreamIndex: undefined, DefaultSubtitleStreamIndex: -1 }, { video: 1, audio: 1, subtitle: 0, externalAudioUrl: null, externalSubtitleUrl: null }],
        [{ DefaultAudioStreamIndex: 9, DefaultSubtitleStreamIndex: 9 }, { video: 1, audio: 0, subtitle: 0, externalAudioUrl: null, externalSubtitleUrl: null }]
      ];
      for (const [change, expected] of cases) {
        const tracks = await page.evaluate(([streams, c]) => window.webClient.players.mpvvideoplayer._resolveTracks({
          mediaSource: { MediaStreams: streams, DefaultAudioStreamIndex: 1, DefaultSubtitleStreamIndex: 4, ...c }
        }), [STREAMS, change]);
        assert.deepEqual(tracks, expected, JSON.stringify(change));
      }
      const transcoded = await page.evaluate((streams) => window.webClient.players.mpvvideoplayer._resolveTracks({
        playMethod: 'Transcode',
        mediaSource: { MediaStreams: streams, DefaultAudioStreamIndex: 2 }
      }), STREAMS);
      assert.equal(transcoded.audio, 1, 'a transcode carries exactly one audio track');
      await page.close();
    });

    it('changes streams, subtitle offset, aspect ratio and rate', async () => {
      const page = await open();
      await page.evaluate((o) => {
        const p = window.webClient.players.mpvvideoplayer;
        p._currentPlayOptions = o;
      }, filmOptions());
      await clearCalls(page);
      const answers = await page.evaluate(() => {
        const p = window.webClient.players.mpvvideoplayer;
        p.setSubtitleStreamIndex(-1);
        p.setSubtitleStreamIndex(4);
        p.setSubtitleStreamIndex(3);
        p.setAudioStreamIndex(null);
        p.setAudioStreamIndex(1);
        p.setSubtitleOffset('1.25');
        const offset = p.getSubtitleOffset();
        p.setSubtitleOffset('soon');
        p.setAspectRatio('fill');
        p.setPlaybackRate(1.5);
        return {
          offset,
          reset: p.getSubtitleOffset(),
          aspect: p.getAspectRatio(),
          ratios: p.getSupportedAspectRatios(),
          rates: p.getSupportedPlaybackRates().map((r) => r.name),
          rate: p.getPlaybackRate(),
          features: [p.supports('SetAspectRatio'), p.supports('PictureInPicture'), p.canPlayMediaType('VIDEO'), p.canPlayMediaType('Audio')]
        };
      });
      assert.deepEqual(await native(page), [
        ['playerSetSubtitle', 0], ['playerAddSubtitle', 'http://srv/s4.srt'], ['playerSetSubtitle', 1],
        ['playerSetAudio', 0], ['playerSetAudio', 1],
        ['playerSetSubtitleDelay', 1.25], ['playerSetSubtitleDelay', 0],
        ['playerSetAspectMode', 'fill'], ['playerSetSpeed', 1500], ['notifyRateChange', 1.5]
      ]);
      assert.equal(answers.offset, 1.25);
      assert.equal(answers.reset, 0);
      assert.equal(answers.aspect, 'fill');
      assert.deepEqual(answers.ratios, [{ name: 'Auto', id: 'auto' }, { name: 'Cover', id: 'cover' }, { name: 'Fill', id: 'fill' }]);
      assert.deepEqual(answers.rates, ['0.5x', '0.75x', '1x', '1.25x', '1.5x', '1.75x', '2x', '2.5x', '3x', '3.5x', '4x']);
      assert.equal(answers.rate, 1.5);
      assert.deepEqual(answers.features, [true, false, true, false]);
      await page.close();
    });

    it('saves a volume of 0 as full volume but plays silence', async () => {
      const page = await open();
      await clearCalls(page);
      await record(page);
      const state = await page.evaluate(() => {
        const p = window.webClient.players.mpvvideoplayer;
        p.setVolume(0);
        p.setVolume('loud');
        p.setVolume(40);
        p.volumeUp();
        p.setMute(true);
        return [p.getVolume(), p.isMuted(), window.webClient.settings.volume];
      });
      assert.deepEqual(state, [42, true, 0.42]);
      assert.deepEqual(await native(page), [['playerSetVolume', 0], ['playerSetVolume', 40], ['playerSetVolume', 42], ['playerSetMuted', true]]);
      const saved = (await record(page)).filter((r) => r[0] === 'appSettings.set').map((r) => r[2]);
      assert.deepEqual(saved, [1, 0.4, 0.42]);
      await page.close();
    });

    it('reports a native error as a decode error and removes the video', async () => {
      const page = await open();
      await page.evaluate((o) => {
        window.__played = window.webClient.players.mpvvideoplayer.play(o).then(() => 'resolved');
      }, filmOptions({ fullscreen: false, mediaSource: { MediaStreams: STREAMS.slice(0, 2) } }));
      await waitForCall(page, 'playerLoad');
      await record(page);
      const resolved = await page.evaluate(() => {
        window._nativeEmit('error', 'Playback error');
        return window.__played;
      });
      assert.equal(resolved, 'resolved');
      assert.equal(await page.$('.videoPlayerContainer'), null);
      const errors = (await record(page)).filter((r) => r[0] === 'event:error');
      assert.deepEqual(errors, [['event:error', 'mpvvideoplayer', [{ type: 'mediadecodeerror' }]]]);
      await page.close();
    });
  });

  describe('audio', () => {
    it('plays music with video off and fades out 85…0 before a destroying stop', async () => {
      const page = await open();
      await page.evaluate(() => window.webClient.settings.volume = 0.5);
      await clearCalls(page);
      await page.evaluate(() => {
        window.__played = window.webClient.players.mpvaudioplayer.play({
          url: 'http://srv/Audio/t1/stream.flac',
          item: { Id: 't1', Name: 'Song', Type: 'Audio', MediaType: 'Audio' },
          mediaSource: { MediaStreams: [{ Type: 'Audio', Index: 0 }, { Type: 'Video', Index: 1 }] }
        });
      });
      const [load] = await waitForCall(page, 'playerLoad');
      assert.deepEqual(load.args.slice(1, 5), [0, 0, 1, 0], 'start 0, video off, audio 1, subtitles off');
      await page.evaluate(async () => {
        window._nativeEmit('playing');
        await window.__played;
      });
      assert.deepEqual((await native(page)).slice(1), [['playerSetVolume', 50], ['playerSetSpeed', 1000]]);

      await page.evaluate(() => window.webClient.players.mpvaudioplayer.setVolume(100, false));
      await clearCalls(page);
      await page.evaluate(() => window.webClient.players.mpvaudioplayer.stop(true));
      assert.deepEqual(await native(page), [
        ['playerSetVolume', 85], ['playerSetVolume', 70], ['playerSetVolume', 55], ['playerSetVolume', 40],
        ['playerSetVolume', 25], ['playerSetVolume', 10], ['playerSetVolume', 0],
        ['playerPause'], ['playerSetVolume', 100], ['playerStop']
      ]);
      assert.equal(await page.evaluate(() => window.webClient.settings.volume), 0.5, 'the fade is not saved');
      await page.close();
    });

    it('stops without a fade when not destroying, and does nothing without a source', async () => {
      const page = await open();
      await clearCalls(page);
      await page.evaluate(async () => {
        const p = window.webClient.players.mpvaudioplayer;
        await p.stop(true);
        p.play({ url: 'http://srv/a.mp3', item: {} });
        await p.stop(false);
      });
      assert.deepEqual((await native(page)).map((c) => c[0]), ['playerLoad', 'playerPause']);
      await page.close();
    });
  });

  describe('input plugin', () => {
    it('hands media-control commands, seeks and rates to the web client', async () => {
      const page = await open();
      await record(page);
      await page.evaluate(() => {
        const pm = window.webClient.playbackManager;
        pm.player = window.webClient.players.mpvvideoplayer;
        pm.durationTicks = 36000000000;
        window._nativeHostInput(['play_pause', 'seek_forward', 'seek_backward', 'next', 'shuffle']);
        window._nativeSeek(90000);
        window._nativeSetRate(1.25);
      });
      const seen = await record(page);
      assert.deepEqual(seen.filter((r) => r[0] === 'handleCommand').map((r) => r.slice(1)), [
        ['playpause', {}], ['fastforward', {}], ['rewind', {}], ['next', {}], ['shuffle', {}]
      ]);
      const seek = seen.find((r) => r[0] === 'seekPercent');
      assert.ok(Math.abs(seek[1] - 2.5) < 1e-9, 'seeks to 2.5 percent, got ' + seek[1]);
      assert.deepEqual(await calls(page, 'playerSetSpeed').then((c) => c.map((x) => x.args[0])), [1250]);
      await page.close();
    });

    it('sends metadata, artwork, state, queue and position at playback start', async () => {
      const png = fs.readFileSync(path.join(RESOURCES, 'logo.png'));
      env.server.state.art.set('/Items/s1/Images/Primary', { status: 200, type: 'image/png', body: png });
      const page = await open();
      await clearCalls(page);
      await page.evaluate(() => {
        const wc = window.webClient;
        const pm = wc.playbackManager;
        pm.player = wc.players.mpvvideoplayer;
        pm.item = { Id: 'e1', Name: 'Pilot', Type: 'Episode', MediaType: 'Video', SeriesName: 'Harbour Days', SeriesId: 's1',
          SeriesPrimaryImageTag: 'tag1', IndexNumber: 1, RunTimeTicks: 26000000000, ImageTags: { Primary: 'own' } };
        pm.time = 10000.7;
        wc.queue.list = [pm.item, { MediaType: 'Video' }];
        wc.queue.index = 0;
        window.Events.trigger(pm, 'playbackstart', [pm.player]);
      });
      const artwork = await waitForCall(page, 'notifyArtwork');
      assert.equal(artwork[0].args[0], 'data:image/png;base64,' + png.toString('base64'));
      assert.ok(env.server.state.requests.includes('/Items/s1/Images/Primary?tag=tag1&maxWidth=512'));
      const seen = (await native(page)).filter((c) => c[0] !== 'notifyArtwork');
      assert.deepEqual(seen, [
        ['notifyMetadata', JSON.stringify({ Name: 'Pilot', Type: 'Episode', MediaType: 'Video', SeriesName: 'Harbour Days',
          SeasonName: '', Album: '', Artists: [], IndexNumber: 1, RunTimeTicks: 26000000000, Id: 'e1' })],
        ['notifyPlaybackState', 'Playing'],
        ['notifyPosition', 10000],
        ['notifyQueueChange', true, false]
      ]);

      await clearCalls(page);
      await page.evaluate(() => {
        const pm = window.webClient.playbackManager;
        window.Events.trigger(pm.player, 'pause', []);
        window.Events.trigger(pm, 'playbackstop', [{ nextMediaType: 'Video' }]);
        window.Events.trigger(pm, 'playbackstop', [{}]);
      });
      assert.deepEqual((await native(page)).map((c) => c.slice(0, 2)), [
        ['notifyPlaybackState', 'Paused'], ['notifyPosition', 10000],
        ['notifyQueueChange', true], ['notifyPlaybackState', 'Stopped'], ['notifyQueueChange', true]
      ]);
      await page.close();
    });

    it('picks the artwork of an item by kind', async () => {
      const page = await open();
      const urls = await page.evaluate(() => {
        const plugin = new window._inputPlugin({});
        const b = 'http://srv';
        return [
          plugin.getImageUrl({ Type: 'Episode', SeriesId: 's', SeriesPrimaryImageTag: 'a', SeasonId: 'n', SeasonPrimaryImageTag: 'b' }, b),
          plugin.getImageUrl({ Type: 'Episode', SeasonId: 'n', SeasonPrimaryImageTag: 'b', Id: 'e', ImageTags: { Primary: 'c' } }, b),
          plugin.getImageUrl({ MediaType: 'Audio', AlbumId: 'al', AlbumPrimaryImageTag: 'd', Id: 't', ImageTags: { Primary: 'c' } }, b),
          plugin.getImageUrl({ Type: 'Movie', Id: 'm', ImageTags: { Primary: 'p' } }, b),
          plugin.getImageUrl({ Type: 'Movie', Id: 'm', BackdropImageTags: ['bd', 'x'] }, b),
          plugin.getImageUrl({ Type: 'Movie', Id: 'm' }, b)
        ];
      });
      assert.deepEqual(urls, [
        'http://srv/Items/s/Images/Primary?tag=a&maxWidth=512',
        'http://srv/Items/n/Images/Primary?tag=b&maxWidth=512',
        'http://srv/Items/al/Images/Primary?tag=d&maxWidth=512',
        'http://srv/Items/m/Images/Primary?tag=p&maxWidth=512',
        'http://srv/Items/m/Images/Backdrop/0?tag=bd&maxWidth=512',
        null
      ]);
      await page.close();
    });

    it('logs an artwork fetch that fails and sends nothing', async () => {
      const page = await open();
      await clearCalls(page);
      await page.evaluate(() => new window._inputPlugin({}).fetchAlbumArt({ Id: 'missing', ImageTags: { Primary: 'x' } }));
      await waitForLog(page, (l) => l.type === 'warning' && l.text.startsWith('[Media] Album art fetch failed:'));
      assert.equal((await calls(page, 'notifyArtwork')).length, 0);
      await page.close();
    });

    it('reports drift beyond two seconds only', async () => {
      const page = await open();
      await page.evaluate(() => {
        window.__now = 1000000;
        Date.now = () => window.__now;
        const pm = window.webClient.playbackManager;
        pm.player = window.webClient.players.mpvvideoplayer;
        pm.time = 10000;
        window.webClient.queue.list = [{}];
        window.webClient.queue.index = 0;
        window.Events.trigger(pm, 'playbackstart', [pm.player]);
      });
      const step = async (advance, time) => {
        await clearCalls(page);
        await page.evaluate(([a, t]) => {
          window.__now += a;
          window.webClient.playbackManager.time = t;
          window.Events.trigger(window.webClient.playbackManager.player, 'timeupdate', []);
        }, [advance, time]);
        return native(page);
      };
      assert.deepEqual(await step(5000, 17000), [], 'exactly 2000 ms ahead');
      assert.deepEqual(await step(0, 17001), [['notifySeek', 17001]]);
      assert.deepEqual(await step(1000, 15000.5), [['notifyRateChange', 0], ['notifyPosition', 15000]]);
      assert.deepEqual(await step(1000, 16000), [], 'tracking restarted at the last report');
      await page.close();
    });

    it('tells the media controls whether next and previous make sense', async () => {
      const page = await open();
      const cases = [
        [[{ MediaType: 'Audio' }, { MediaType: 'Audio' }], 0, [[true, true]]],
        [[{ MediaType: 'Video' }, { MediaType: 'Video' }], 0, [[true, false]]],
        [[{ MediaType: 'Video' }, { MediaType: 'Video' }], 1, [[false, true]]],
        [[], 0, []],
        [[{ MediaType: 'Video' }], -1, []]
      ];
      for (const [list, index, expected] of cases) {
        await clearCalls(page);
        await page.evaluate(([l, i]) => {
          const wc = window.webClient;
          wc.queue.list = l;
          wc.queue.index = i;
          wc.playbackManager.item = l[i] || null;
          window.Events.trigger(wc.playbackManager, 'playlistitemchange', []);
        }, [list, index]);
        assert.deepEqual((await calls(page, 'notifyQueueChange')).map((c) => c.args), expected, JSON.stringify([list, index]));
      }
      assert.ok(page.logs.some((l) => l.type === 'warning' && l.text === '[Media] updateQueueState: queue invalid (idx=0 len=0), keeping last state'));
      await page.close();
    });
  });
});
