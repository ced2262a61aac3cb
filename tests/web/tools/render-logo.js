'use strict';
// Renders tools/logo.svg into resources/logo.png at
// 1302 x 378 with a transparent background. The grain strength is searched
// so that the file lands in its size window: the app reads the logo in
// 4096-byte chunks and the file must take exactly 18 of them.
//
//   node tools/render-logo.js

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { FLAGS } = require('../support/harness');
const { decodeRgba, encodeRgba } = require('./png');

const ROOT = path.resolve(__dirname, '../../..');
const SOURCE = path.join(__dirname, 'logo.svg');
const TARGET = path.join(ROOT, 'resources/logo.png');
const MIN_BYTES = 69633;
const MAX_BYTES = 73728;

async function render(page, svg, alpha, frequency) {
  const text = svg.replace('GRAIN_ALPHA', alpha.toFixed(4)).replace('GRAIN_FREQUENCY', String(frequency));
  await page.setContent('<html><body style="margin:0;background:transparent">' + text + '</body></html>');
  const shot = await page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: 1302, height: 378 } });
  return encodeRgba(decodeRgba(shot));
}

(async () => {
  const svg = fs.readFileSync(SOURCE, 'utf8');
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: FLAGS });
  const page = await browser.newPage({ viewport: { width: 1302, height: 378 }, deviceScaleFactor: 1 });
  const frequency = 0.9;
  let low = 0.0;
  let high = 0.6;
  let found = null;
  for (let i = 0; i < 30 && !found; i++) {
    const alpha = (low + high) / 2;
    const png = await render(page, svg, alpha, frequency);
    console.log('grain', alpha.toFixed(4), '->', png.length, 'bytes');
    if (png.length < MIN_BYTES) {
      low = alpha;
    } else if (png.length > MAX_BYTES) {
      high = alpha;
    } else {
      found = png;
    }
  }
  await browser.close();
  if (!found) {
    console.error('no grain strength gives a logo of the right size');
    process.exit(1);
  }
  fs.writeFileSync(TARGET, found);
  console.log('wrote', TARGET, found.length, 'bytes');
})();
