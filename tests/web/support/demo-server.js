'use strict';
// Runs scripts/demo-server on a free port of 127.0.0.1 with its clips in a
// given cache directory, and keeps what it writes.

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const SCRIPT = path.resolve(__dirname, '../../../scripts/demo-server');
const READY = /^Demo server listening on (http:\/\/127\.0\.0\.1:\d+)\/$/m;

function tempCache() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'velinor-demo-'));
}

// Resolves once the server listens (the clips are made before that).
function start(cache, timeout = 60000) {
  const child = spawn('python3', [SCRIPT, '--port', '0', '--cache', cache], { stdio: ['ignore', 'pipe', 'pipe'] });
  const run = { child, cache, stdout: '', stderr: '', exited: null };
  child.stdout.setEncoding('utf8');
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => {
    run.stderr += text;
  });
  run.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));

  run.stop = async (signal = 'SIGTERM') => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill(signal);
    }
    return run.exited;
  };
  // Resolves when what the server logged passes the test. The listener comes
  // after the one that collects the text, so it sees the new line.
  run.waitForLog = (pattern, limit = 10000) => new Promise((resolve, reject) => {
    const check = () => {
      if (pattern.test(run.stderr)) {
        done();
        resolve();
      }
    };
    const timer = setTimeout(() => {
      done();
      reject(new Error('no log line ' + pattern + ' in:\n' + run.stderr));
    }, limit);
    const done = () => {
      clearTimeout(timer);
      child.stderr.off('data', check);
    };
    child.stderr.on('data', check);
    check();
  });

  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('demo server not ready in time:\n' + run.stderr));
    }, timeout);
    child.stdout.on('data', (text) => {
      run.stdout += text;
      const match = READY.exec(run.stdout);
      if (match) {
        clearTimeout(timer);
        run.base = match[1];
        resolve(run);
      }
    });
    run.exited.then(({ code }) => {
      clearTimeout(timer);
      reject(new Error('demo server ended with ' + code + ':\n' + run.stderr));
    });
  });
}

module.exports = { start, tempCache, SCRIPT };
