'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const demo = require('../support/demo-server');

function probe(file) {
  return JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_format', '-show_streams', '-of', 'json', file]));
}

describe('demo server', () => {
  let server;
  let cache;
  before(async () => {
    cache = demo.tempCache();
    server = await demo.start(cache);
  });
  after(async () => {
    await server.stop();
    fs.rmSync(cache, { recursive: true, force: true });
  });

  const url = (p) => server.base + p;

  describe('media made with ffmpeg', () => {
    it('makes a video with two tagged audio tracks and subtitles in Matroska', () => {
      const info = probe(path.join(cache, 'demo-video.mkv'));
      assert.match(info.format.format_name, /matroska/);
      assert.ok(Math.abs(Number(info.format.duration) - 20) < 0.5, info.format.duration);
      const streams = info.streams.map((s) => [s.codec_type, s.codec_name, (s.tags || {}).language || null]);
      assert.deepEqual(streams, [
        ['video', 'h264', null],
        ['audio', 'aac', 'eng'],
        ['audio', 'aac', 'fra'],
        ['subtitle', 'subrip', 'eng']
      ]);
      assert.deepEqual([info.streams[0].width, info.streams[0].height], [640, 360]);
    });

    it('makes a music track with its tags and an embedded PNG cover', () => {
      const info = probe(path.join(cache, 'demo-music.flac'));
      const tags = Object.fromEntries(Object.entries(info.format.tags).map(([k, v]) => [k.toLowerCase(), v]));
      assert.equal(tags.title, 'Sine in C');
      assert.equal(tags.artist, 'The Test Tones');
      assert.equal(tags.album, 'Calibration');
      const cover = info.streams.find((s) => s.codec_type === 'video');
      assert.equal(cover.codec_name, 'png');
      assert.equal(cover.disposition.attached_pic, 1);
      assert.equal(info.streams.filter((s) => s.codec_type === 'audio')[0].codec_name, 'flac');
    });

    it('reuses the clips and the server id at the next start', async () => {
      const made = fs.readdirSync(cache).map((name) => [name, fs.statSync(path.join(cache, name)).mtimeMs]);
      const firstId = (await (await fetch(url('/System/Info/Public'))).json()).Id;
      const again = await demo.start(cache);
      try {
        assert.match(again.stderr, /media found in /);
        const now = fs.readdirSync(cache).map((name) => [name, fs.statSync(path.join(cache, name)).mtimeMs]);
        assert.deepEqual(now, made);
        const secondId = (await (await fetch(again.base + '/System/Info/Public')).json()).Id;
        assert.equal(secondId, firstId);
      } finally {
        assert.deepEqual(await again.stop(), { code: 0, signal: null });
      }
    });
  });

  describe('answers', () => {
    it('sends / to the web client, and a HEAD that follows redirects ends there', async () => {
      const first = await fetch(url('/'), { redirect: 'manual' });
      assert.equal(first.status, 302);
      assert.equal(first.headers.get('location'), '/web/');
      const followed = await fetch(url('/'), { method: 'HEAD' });
      assert.equal(followed.status, 200);
      assert.equal(followed.url, url('/web/'));
      assert.match(followed.headers.get('content-type'), /^text\/html/);
    });

    it('gives public system information with a non-empty Id, small', async () => {
      const response = await fetch(url('/System/Info/Public'));
      assert.equal(response.status, 200);
      assert.match(response.headers.get('content-type'), /^application\/json/);
      const text = await response.text();
      assert.ok(text.length < 4096, String(text.length));
      const info = JSON.parse(text);
      assert.equal(typeof info.Id, 'string');
      assert.ok(info.Id.length > 0);
      for (const key of ['ServerName', 'Version', 'ProductName']) {
        assert.equal(typeof info[key], 'string', key);
      }
    });

    it('lists a video and a music item whose stream and picture URLs are served', async () => {
      const list = await (await fetch(url('/Items'))).json();
      assert.deepEqual(list.Items.map((item) => [item.Id, item.MediaType]), [['demo-video', 'Video'], ['demo-music', 'Audio']]);
      for (const item of list.Items) {
        const stream = await fetch(url(item.StreamUrl), { method: 'HEAD' });
        assert.equal(stream.status, 200, item.StreamUrl);
        assert.equal(stream.headers.get('accept-ranges'), 'bytes');
        // The way the input plugin asks for a picture, with its query.
        const picture = await fetch(url('/Items/' + item.Id + '/Images/Primary?tag=' + item.ImageTags.Primary + '&maxWidth=512'));
        assert.equal(picture.status, 200);
        assert.equal(picture.headers.get('content-type'), 'image/png');
        assert.deepEqual([...new Uint8Array(await picture.arrayBuffer()).slice(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
      }
      const video = list.Items[0].MediaSources[0];
      assert.deepEqual(video.MediaStreams.map((s) => [s.Index, s.Type]),
        [[0, 'Video'], [1, 'Audio'], [2, 'Audio'], [3, 'Subtitle']]);
    });

    it('answers 404 for unknown paths and for names that leave their folder', async () => {
      for (const p of ['/nothing', '/web/missing.js', '/web/..%2fdemo-server', '/media/../demo-server',
        '/media/server-id', '/Items/unknown/Images/Primary', '/web/.hidden.js']) {
        const response = await fetch(url(p));
        assert.equal(response.status, 404, p);
        await response.arrayBuffer();
      }
    });

    it('takes the device profile and refuses bodies that are not a JSON object, too large or sent elsewhere', async () => {
      const sent = await fetch(url('/Sessions/Capabilities/Full'), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ DeviceProfile: { Name: 'Probe Profile', DirectPlayProfiles: [{}, {}], TranscodingProfiles: [{}] } })
      });
      assert.equal(sent.status, 204);
      await server.waitForLog(/device profile received: Probe Profile, 2 direct-play and 1 transcoding profiles/);
      for (const body of ['not json', '[1, 2]', JSON.stringify({ DeviceProfile: 'text' })]) {
        const bad = await fetch(url('/Sessions/Capabilities/Full'), { method: 'POST', body });
        assert.equal(bad.status, 400, body);
      }
      const tooLarge = await fetch(url('/Sessions/Capabilities/Full'), { method: 'POST', body: 'x'.repeat((1 << 20) + 1) });
      assert.equal(tooLarge.status, 413);
      const elsewhere = await fetch(url('/Items'), { method: 'POST', body: '{}' });
      assert.equal(elsewhere.status, 404);
      // The server still answers on fresh connections.
      assert.equal((await fetch(url('/System/Info/Public'))).status, 200);
    });

    it('logs one line per request with its status and length', async () => {
      const body = await (await fetch(url('/System/Info/Public?line=1'))).text();
      const line = new RegExp('^demo-server: 127\\.0\\.0\\.1 "GET /System/Info/Public\\?line=1 HTTP/1\\.1" 200 ' + body.length + '$', 'm');
      await server.waitForLog(line);
      assert.equal(server.stderr.split('\n').filter((l) => l.includes('?line=1')).length, 1);
    });
  });

  describe('byte ranges', () => {
    let file;
    before(() => {
      file = fs.readFileSync(path.join(cache, 'demo-video.mkv'));
    });

    // [Range header, status, first byte, last byte (inclusive)]
    const cases = (size) => [
      ['bytes=0-9', 206, 0, 9],
      ['bytes=1000-', 206, 1000, size - 1],
      ['bytes=-16', 206, size - 16, size - 1],
      ['bytes=500-' + (size + 1000), 206, 500, size - 1],
      ['bytes=' + (size - 1) + '-', 206, size - 1, size - 1],
      ['bytes=' + size + '-', 416],
      ['bytes=-0', 416],
      ['bytes=9-5', 200, 0, size - 1],
      ['bytes=0-1,4-5', 200, 0, size - 1],
      ['items=0-9', 200, 0, size - 1]
    ];

    it('sends the asked part with 206, the whole for what it ignores, 416 outside the file', async () => {
      const size = file.length;
      for (const [range, status, first, last] of cases(size)) {
        const response = await fetch(url('/media/demo-video.mkv'), { headers: { Range: range } });
        const body = Buffer.from(await response.arrayBuffer());
        assert.equal(response.status, status, range);
        if (status === 416) {
          assert.equal(response.headers.get('content-range'), 'bytes */' + size, range);
          assert.equal(body.length, 0);
          continue;
        }
        assert.equal(body.length, last - first + 1, range);
        assert.ok(body.equals(file.subarray(first, last + 1)), range);
        assert.equal(response.headers.get('content-range'), status === 206 ? `bytes ${first}-${last}/${size}` : null, range);
      }
    });

    it('lets a real player start in the middle: mpv reads the tracks and seeks with ranges', async () => {
      const seen = server.stderr.length;
      const played = await new Promise((resolve) => {
        execFile('mpv', ['--no-config', '--vo=null', '--ao=null', '--start=15', '--length=1', '--msg-level=all=info',
          url('/media/demo-video.mkv')], { timeout: 60000 }, (error, stdout) => resolve({ error, stdout }));
      });
      assert.equal(played.error, null, played.stdout);
      assert.match(played.stdout, /Audio --aid=1 --alang=eng/);
      assert.match(played.stdout, /Audio --aid=2 --alang=fra/);
      assert.match(played.stdout, /Subs {2}--sid=1 --slang=eng/);
      assert.match(played.stdout, /End of file/);
      const lengths = [...server.stderr.slice(seen).matchAll(/"GET \/media\/demo-video\.mkv HTTP\/1\.1" 206 (\d+)/g)]
        .map((m) => Number(m[1]));
      assert.ok(lengths.some((n) => n < file.length / 2), 'no seek range in ' + lengths);
    });

    it('answers a HEAD with a range with the headers only', async () => {
      const response = await fetch(url('/media/demo-video.mkv'), { method: 'HEAD', headers: { Range: 'bytes=10-19' } });
      assert.equal(response.status, 206);
      assert.equal(response.headers.get('content-length'), '10');
      assert.equal((await response.arrayBuffer()).byteLength, 0);
    });
  });
});

describe('demo server stopping', () => {
  let cache;
  before(async () => {
    // The clips of a first run, so that each run below starts at once.
    cache = demo.tempCache();
    await (await demo.start(cache)).stop();
  });
  after(() => {
    fs.rmSync(cache, { recursive: true, force: true });
  });

  for (const signal of ['SIGTERM', 'SIGINT']) {
    it(`ends with status 0 on ${signal}, also with a download under way`, async () => {
      const server = await demo.start(cache);
      // A player keeps its connection open and reads slowly.
      const agent = new http.Agent({ keepAlive: true });
      const reading = await new Promise((resolve, reject) => {
        http.get(server.base + '/media/demo-video.mkv', { agent }, (response) => {
          response.pause();
          resolve(response);
        }).on('error', reject);
      });
      assert.equal(reading.statusCode, 200);
      const ended = await server.stop(signal);
      assert.deepEqual(ended, { code: 0, signal: null });
      assert.match(server.stderr, new RegExp(signal + ' received, stopping'));
      reading.destroy();
      agent.destroy();
    });
  }

  it('says so and ends with status 1 when the port is taken', async () => {
    const first = await demo.start(cache);
    const port = new URL(first.base).port;
    try {
      const second = require('child_process').spawnSync('python3', [demo.SCRIPT, '--port', port, '--cache', cache],
        { encoding: 'utf8', timeout: 30000 });
      assert.equal(second.status, 1);
      assert.match(second.stderr, new RegExp('cannot listen on 127\\.0\\.0\\.1:' + port));
    } finally {
      await first.stop();
    }
  });
});
