'use strict';
// A small HTTP server on 127.0.0.1 that answers like the app scheme does:
// /resources/<name> from the embedded files (text with CRLF line ends), the
// generated theme.css and about.js, plus the mock web client under /mock/.

const http = require('http');
const fs = require('fs');
const path = require('path');
const { RESOURCES, readResource } = require('./fill');

const MOCK = path.resolve(__dirname, '../mock');

// The files served by URL; csd.js and select-menu.js are injected only.
const EMBEDDED = {
  'about.html': 'text/html',
  'about.js': 'application/javascript',
  'client-settings.js': 'application/javascript',
  'connectivityHelper.js': 'application/javascript',
  'context-menu.js': 'application/javascript',
  'input-plugin.js': 'application/javascript',
  'logo.png': 'image/png',
  'mpv-audio-player.js': 'application/javascript',
  'mpv-player-base.js': 'application/javascript',
  'mpv-video-player.js': 'application/javascript',
  'native-shim.js': 'application/javascript',
  'overlay.css': 'text/css',
  'overlay.html': 'text/html',
  'overlay.js': 'application/javascript',
  'overlay.lang.js': 'application/javascript'
};

const MOCK_TYPES = { '.html': 'text/html', '.js': 'application/javascript', '.css': 'text/css', '.png': 'image/png' };

function resourceBody(name, state) {
  if (name === 'theme.css') {
    return { type: 'text/css', body: ':root{--bg-color:#101010}' };
  }
  if (!Object.prototype.hasOwnProperty.call(EMBEDDED, name)) {
    return null;
  }
  const type = EMBEDDED[name];
  if (type === 'image/png') {
    return { type, body: fs.readFileSync(path.join(RESOURCES, name)) };
  }
  let body = readResource(name);
  if (name === 'about.js') {
    body = 'var _aboutData = ' + JSON.stringify(state.aboutData) + ';\n' + body;
  }
  return { type, body };
}

function start() {
  const state = {
    aboutData: { app: '0.1.0-dev+e9df081', cef: '156.0.0+g0000000+chromium-156.0.8078.149', configDir: '/home/user/.config/velinor-desktop' },
    requests: [],
    art: new Map() // path -> { status, type, body }
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    state.requests.push(url.pathname + url.search);
    let answer = null;
    if (url.pathname.startsWith('/resources/')) {
      answer = resourceBody(url.pathname.slice('/resources/'.length), state);
    } else if (url.pathname.startsWith('/mock/')) {
      const file = path.join(MOCK, path.basename(url.pathname));
      if (fs.existsSync(file)) {
        answer = { type: MOCK_TYPES[path.extname(file)] || 'application/octet-stream', body: fs.readFileSync(file) };
      }
    } else if (state.art.has(url.pathname)) {
      const art = state.art.get(url.pathname);
      res.writeHead(art.status, { 'Content-Type': art.type, 'Access-Control-Allow-Origin': '*' });
      res.end(art.body);
      return;
    }
    if (!answer) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': answer.type, 'Cache-Control': 'no-store' });
    res.end(answer.body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = 'http://127.0.0.1:' + server.address().port;
      resolve({
        base,
        state,
        close: () => new Promise((done) => server.close(done))
      });
    });
  });
}

module.exports = { start, EMBEDDED };
