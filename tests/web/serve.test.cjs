// scripts/web --serve's server (scripts/web-serve.py) as a player meets it: only the site's
// files, precompressed with the right Content-Encoding and Content-Type; the ranking scripts
// forwarded to a real vardelune-rankd it starts on loopback (or to --ranking-url), so a score
// posted from the page comes back on the board; a port already in use is one line and a
// non-zero exit.
'use strict';

const assert = require('node:assert/strict');
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {after, before, describe, it} = require('node:test');
const {chromium} = require('playwright-core');

const ROOT = path.resolve(__dirname, '../..');
const WEB = path.resolve(process.env.VARDELUNE_WEB_DIR || path.join(ROOT, 'build/web'));
const RANKD = process.env.VARDELUNE_RANKD;
const CHROMIUM = process.env.VARDELUNE_CHROMIUM || '/usr/bin/chromium';
const WAIT = 90000;

let work;
const servers = [];

// Starts the server with `args`; resolves once it serves, with its port and what it said.
function serve(args) {
  const ready = path.join(work, `ready-${servers.length}`);
  const child = spawn('python3', [path.join(ROOT, 'scripts/web-serve.py'), '--site', WEB,
                                  '--port', '0', '--ready-file', ready, ...args],
                      {stdio: ['ignore', 'ignore', 'pipe']});
  const server = {child, stderr: ''};
  child.stderr.on('data', (d) => (server.stderr += d));
  servers.push(server);
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const poll = setInterval(() => {
      if (fs.existsSync(ready)) {
        clearInterval(poll);
        server.port = Number(fs.readFileSync(ready, 'utf8'));
        server.url = `http://127.0.0.1:${server.port}`;
        resolve(server);
      } else if (child.exitCode !== null || Date.now() - started > 30000) {
        clearInterval(poll);
        reject(new Error(`the server did not start: ${server.stderr}`));
      }
    }, 50);
  });
}

function request(url, {method = 'GET', body = null, headers = {}} = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, {method, headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers,
                                   body: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end(body);
  });
}

function unpacked(reply) {
  const encoding = reply.headers['content-encoding'];
  if (encoding === 'br')
    return zlib.brotliDecompressSync(reply.body);
  if (encoding === 'gzip')
    return zlib.gunzipSync(reply.body);
  return reply.body;
}

describe('scripts/web --serve', {skip: !RANKD && 'no vardelune-rankd (VARDELUNE_RANKD)'}, () => {
  let site;

  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'vardelune-serve-test-'));
    site = await serve(['--rankd', RANKD]);
  });

  after(async () => {
    for (const s of servers) {
      if (s.child.exitCode === null) {
        s.child.kill('SIGTERM');
        await new Promise((done) => s.child.once('exit', done));
      }
    }
    fs.rmSync(work, {recursive: true, force: true});
  });

  it('serves the site precompressed, with its types', async () => {
    const cases = [
      ['/', 'br, gzip', 'br', 'text/html; charset=utf-8', 'index.html'],
      ['/vardelune.wasm', 'gzip', 'gzip', 'application/wasm', 'vardelune.wasm'],
      ['/vardelune.js', 'gzip, deflate, br', 'br', 'text/javascript; charset=utf-8', 'vardelune.js'],
      ['/vardelune.data', '', undefined, 'application/octet-stream', 'vardelune.data'],
      ['/vardelune.data.js', 'gzip', 'gzip', 'text/javascript; charset=utf-8', 'vardelune.data.js'],
    ];
    for (const [url, accept, encoding, type, file] of cases) {
      const reply = await request(site.url + url, {headers: {'Accept-Encoding': accept}});
      assert.equal(reply.status, 200, url);
      assert.equal(reply.headers['content-encoding'], encoding, url);
      assert.equal(reply.headers['content-type'], type, url);
      assert.ok(unpacked(reply).equals(fs.readFileSync(path.join(WEB, file))), `${url}: the file`);
    }
    // One of the pictures fetched when first opened.
    const listed = fs.readdirSync(path.join(WEB, 'files', 'hero')).find((n) => n.endsWith('.png'));
    const picture = await request(`${site.url}/files/hero/${listed}`, {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(picture.status, 200);
    assert.equal(picture.headers['content-type'], 'image/png');
    assert.ok(unpacked(picture).equals(fs.readFileSync(path.join(WEB, 'files', 'hero', listed))));
  });

  it('serves nothing but the site', async () => {
    for (const url of ['/CMakeCache.txt', '/build.ninja', '/deps/', '/checks/http_check.html',
                       '/files/', '/files/../CMakeCache.txt', '/files/%2e%2e/CMakeCache.txt',
                       '/index.html.gz', '/screens/', '/%2e%2e/README.md']) {
      const reply = await request(site.url + url);
      assert.equal(reply.status, 404, url);
    }
    assert.equal((await request(site.url + '/', {method: 'PUT', body: 'x'})).status, 501);
  });

  it('forwards a submission to a real vardelune-rankd and answers its board', async () => {
    const posted = await request(site.url + '/Vardelune_hard.php', {method: 'POST',
                                                                    body: 'recieve=serve1-Kim-4314-'});
    assert.equal(posted.status, 200, posted.body.toString());
    assert.match(posted.body.toString(), /^vardelune-rankd&&&&&1\/1\|\|ZZ\^Kim\^4314\|\|$/);
    const board = await request(site.url + '/Vardelune_hard.php', {method: 'POST', body: 'null'});
    assert.match(board.body.toString(), /&&&&&view\|\|ZZ\^Kim\^4314\|\|/);
    // Another mode's board is another board.
    const other = await request(site.url + '/Vardelune_normal.php', {method: 'POST', body: 'null'});
    assert.doesNotMatch(other.body.toString(), /Kim/);
    assert.equal((await request(site.url + '/Vardelune_other.php', {method: 'POST', body: 'null'})).status, 404);
  });

  it('sends the page\'s posts to the service: the game plays online out of the box', async () => {
    const browser = await chromium.launch({executablePath: CHROMIUM,
                                           args: ['--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio']});
    try {
      const page = await browser.newPage({viewport: {width: 960, height: 640}});
      await page.goto(site.url + '/');
      await page.waitForFunction(() => window.Module && Module.vardelune && Module.vardelune.firstFrameMs,
                                 null, {timeout: WAIT});
      // As the game's HTTP client posts: no Content-Type, the body as text.
      const answer = await page.evaluate(async () => {
        const r = await fetch('/Vardelune_speed.php', {method: 'POST', body: 'recieve=serve2-Lee-77-'});
        return {status: r.status, text: await r.text()};
      });
      assert.equal(answer.status, 200);
      assert.match(answer.text, /ZZ\^Lee\^77/);
    } finally {
      await browser.close();
    }
  });

  it('forwards to the service of --ranking-url', async () => {
    const rankdPort = /of its own on 127\.0\.0\.1:(\d+)/.exec(site.stderr);
    assert.ok(rankdPort, site.stderr);
    const second = await serve(['--ranking-url', `http://127.0.0.1:${rankdPort[1]}`]);
    const board = await request(second.url + '/Vardelune_hard.php', {method: 'POST', body: 'null'});
    assert.match(board.body.toString(), /ZZ\^Kim\^4314/);
  });

  it('says in one line that a port is in use, and stops', async () => {
    const child = spawn('python3', [path.join(ROOT, 'scripts/web-serve.py'), '--site', WEB,
                                    '--port', String(site.port), '--rankd', RANKD],
                        {stdio: ['ignore', 'ignore', 'pipe']});
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += d));
    const code = await new Promise((done) => child.once('exit', done));
    assert.notEqual(code, 0);
    assert.equal(stderr.trim().split('\n').length, 1, stderr);
    assert.match(stderr, new RegExp(`port ${site.port} on 127\\.0\\.0\\.1 is in use`));
  });

  it('says in one line that a port is in use before building (scripts/web --serve)', async () => {
    const child = spawn(path.join(ROOT, 'scripts/web'), ['--serve', String(site.port)],
                        {stdio: ['ignore', 'ignore', 'pipe']});
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += d));
    const code = await new Promise((done) => child.once('exit', done));
    assert.equal(code, 1);
    assert.equal(stderr.trim().split('\n').length, 1, stderr);
    assert.match(stderr, /is in use/);
  });
});
