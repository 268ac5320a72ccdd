// A web server on loopback for the browser test: the build folder's files (precompressed, as
// scripts/web --serve hands them out), and a stand-in for the ranking service at the same
// address (the page reaches the service at its own origin). Every ranking request is kept, so
// the test can read what the game sent.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav',
};

// The precompressed copy of `file` the client takes, if there is one.
function encoded(file, acceptEncoding) {
  const accepted = (acceptEncoding || '').split(',').map((e) => e.trim().split(';')[0]);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (accepted.includes(encoding) && fs.existsSync(file + suffix))
      return {encoding, file: file + suffix};
  }
  return {encoding: null, file};
}

// One board of two rows, in the service's answer grammar.
const RANKING_ANSWER = 'x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||';

function start(root) {
  const rankingRequests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'POST' && /^\/Vardelune_(normal|speed|heavy|hard)\.php$/.test(url.pathname)) {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        rankingRequests.push({path: url.pathname, body: Buffer.concat(chunks).toString('utf8'),
                              contentType: req.headers['content-type'] || ''});
        res.writeHead(200, {'Content-Type': 'text/plain; charset=utf-8'});
        res.end(RANKING_ANSWER);
      });
      return;
    }
    // What the HTTP check asks for: a 404, an answer past its size cap, one past its time-out.
    if (req.method === 'POST' && url.pathname === '/missing.php') {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('no such script');
      return;
    }
    if (req.method === 'POST' && url.pathname === '/big.php') {
      res.writeHead(200, {'Content-Type': 'text/plain'});
      res.end('x'.repeat(5000));
      return;
    }
    if (req.method === 'POST' && url.pathname === '/slow.php') {
      const timer = setTimeout(() => {
        res.writeHead(200, {'Content-Type': 'text/plain'});
        res.end('late');
      }, 3000);
      req.on('close', () => clearTimeout(timer));
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405);
      res.end();
      return;
    }
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.resolve(root, name);
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      res.writeHead(403);
      res.end();
      return;
    }
    const sent = encoded(file, req.headers['accept-encoding']);
    fs.readFile(sent.file, (error, bytes) => {
      if (error) {
        res.writeHead(404);
        res.end();
        return;
      }
      const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding'};
      if (sent.encoding)
        headers['Content-Encoding'] = sent.encoding;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        rankingRequests,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

module.exports = {start, RANKING_ANSWER};
