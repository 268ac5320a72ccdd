#!/usr/bin/env python3
"""The browser build's own web server, for scripts/web --serve and the tests.

Hands out the site and nothing else: the page, vardelune.js, vardelune.wasm, vardelune.data with
its loader, and the pictures and sounds under files/, each precompressed where the build made a
FILE.br or FILE.gz that the browser takes (Content-Encoding). The ranking scripts (POST
/Vardelune_normal.php, _speed, _heavy, _hard) go on to a ranking service: a vardelune-rankd
started here on loopback, on a port the system picks, with a database in a temporary folder
that goes when the server stops; or the one at --ranking-url.

  web-serve.py --site DIR [--port PORT] [--bind ADDRESS] (--rankd PROGRAM | --ranking-url URL)
               [--ready-file FILE]
"""
import argparse
import http.client
import http.server
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SITE_FILES = {'index.html', 'vardelune.js', 'vardelune.wasm', 'vardelune.data', 'vardelune.data.js'}
RANKING_PATH = re.compile(r'^/Vardelune_(normal|speed|heavy|hard)\.php$')
TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
    '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.mp3': 'audio/mpeg', '.wav': 'audio/wav',
    '.ogg': 'audio/ogg', '.txt': 'text/plain; charset=utf-8',
}
# The ranking service's own cap on a body is a few kilobytes; more is not forwarded.
MAX_BODY = 64 * 1024
FORWARD_TIMEOUT = 20


def say(text):
    print(f'scripts/web: {text}', file=sys.stderr, flush=True)


class Site:
    def __init__(self, root, ranking):
        self.root = os.path.realpath(root)
        self.files = os.path.join(self.root, 'files')
        self.ranking = ranking  # (host, port, base path)

    def resolve(self, url_path):
        """The file behind a site path, or None: only the site's own files are served."""
        path = urllib.parse.unquote(url_path)
        if path == '/':
            path = '/index.html'
        name = path[1:]
        if name in SITE_FILES:
            return os.path.join(self.root, name)
        if not name.startswith('files/') or name.endswith(('.gz', '.br')) or '\0' in name:
            return None
        candidate = os.path.realpath(os.path.join(self.root, name))
        if not candidate.startswith(self.files + os.sep) or not os.path.isfile(candidate):
            return None
        return candidate


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def version_string(self):
        return 'vardelune-web'

    def log_message(self, fmt, *args):  # a line per request only when asked
        if self.server.verbose:
            super().log_message(fmt, *args)

    def answer(self, status, body=b'', content_type='text/plain; charset=utf-8', headers=None):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def do_GET(self):
        site = self.server.site
        url = urllib.parse.urlsplit(self.path)
        if RANKING_PATH.match(url.path):
            self.answer(405, b'POST only\n', headers={'Allow': 'POST'})
            return
        file = site.resolve(url.path)
        if not file or not os.path.isfile(file):
            self.answer(404, b'not found\n')
            return
        accepted = {e.strip().split(';')[0] for e in self.headers.get('Accept-Encoding', '').split(',')}
        sent, encoding = file, None
        for name, suffix in (('br', '.br'), ('gzip', '.gz')):
            if name in accepted and os.path.isfile(file + suffix):
                sent, encoding = file + suffix, name
                break
        with open(sent, 'rb') as f:
            body = f.read()
        headers = {'Vary': 'Accept-Encoding', 'Cache-Control': 'no-cache',
                   'X-Content-Type-Options': 'nosniff'}
        if encoding:
            headers['Content-Encoding'] = encoding
        ext = os.path.splitext(file)[1].lower()
        self.answer(200, body, TYPES.get(ext, 'application/octet-stream'), headers)

    do_HEAD = do_GET

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        if not RANKING_PATH.match(url.path):
            self.answer(404 if self.server.site.resolve(url.path) is None else 405, b'not here\n')
            return
        try:
            length = int(self.headers.get('Content-Length', '0'))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY or 'Transfer-Encoding' in self.headers:
            self.answer(413 if length > MAX_BODY else 400, b'bad body\n')
            self.close_connection = True
            return
        body = self.rfile.read(length)
        host, port, base = self.server.site.ranking
        headers = {'Content-Length': str(len(body)),
                   'X-Forwarded-For': self.client_address[0]}
        if 'Content-Type' in self.headers:
            headers['Content-Type'] = self.headers['Content-Type']
        try:
            conn = http.client.HTTPConnection(host, port, timeout=FORWARD_TIMEOUT)
            conn.request('POST', base + url.path, body=body, headers=headers)
            reply = conn.getresponse()
            data = reply.read()
            status, kind = reply.status, reply.getheader('Content-Type', 'text/plain')
            conn.close()
        except OSError as e:
            say(f'the ranking service at {host}:{port} did not answer: {e}')
            self.answer(502, b'the ranking service did not answer\n')
            return
        self.answer(status, data, kind, {'Cache-Control': 'no-store'})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_rankd(program, work):
    """Starts vardelune-rankd on loopback with a database in `work`; answers (process, port)."""
    ready = os.path.join(work, 'ready')
    args = [program, '--db', os.path.join(work, 'ranks.sqlite'), '--listen', '127.0.0.1:0',
            '--ready-file', ready, '--log', os.path.join(work, 'rankd.log'),
            '--trust-forwarded-for']
    if os.geteuid() == 0:
        # The service will not run as root; the folder becomes its user's.
        nobody = pwd.getpwnam('nobody')
        os.chown(work, nobody.pw_uid, nobody.pw_gid)
        args += ['--user', 'nobody']
    process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, 'rankd.err'), 'wb'))
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if process.poll() is not None:
            with open(os.path.join(work, 'rankd.err'), 'rb') as f:
                why = f.read().decode(errors='replace').strip().splitlines()
            raise RuntimeError('vardelune-rankd stopped: ' + (why[-1] if why else f'status {process.returncode}'))
        try:
            with open(ready) as f:
                text = f.read().strip()
            if text:
                return process, int(text)
        except (OSError, ValueError):
            pass
        time.sleep(0.05)
    process.kill()
    raise RuntimeError('vardelune-rankd did not start within 20 s')


def parse_ranking_url(url):
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != 'http' or not parts.hostname:
        raise ValueError(f'--ranking-url must be an http:// address, not "{url}"')
    return parts.hostname, parts.port or 80, parts.path.rstrip('/')


def main():
    parser = argparse.ArgumentParser(description='Serves the browser build.')
    parser.add_argument('--site', required=True)
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--rankd')
    parser.add_argument('--ranking-url')
    parser.add_argument('--ready-file')
    parser.add_argument('--verbose', action='store_true')
    opts = parser.parse_args()
    if not os.path.isfile(os.path.join(opts.site, 'index.html')):
        say(f'no browser build in {opts.site}')
        return 1
    # The port first: a taken one is one line, before anything is started.
    try:
        server = Server((opts.bind, opts.port), Handler, bind_and_activate=False)
        server.allow_reuse_address = True
        server.server_bind()
        server.server_activate()
    except OSError as e:
        if e.errno in (98, 48):  # EADDRINUSE
            say(f'port {opts.port} on {opts.bind} is in use; stop what holds it or pass another '
                f'port (scripts/web --serve PORT)')
        else:
            say(f'cannot serve on {opts.bind}:{opts.port}: {e.strerror}')
        return 1
    work, rankd = None, None
    try:
        if opts.ranking_url:
            try:
                ranking = parse_ranking_url(opts.ranking_url)
            except ValueError as e:
                say(str(e))
                return 2
            where = opts.ranking_url
        else:
            if not opts.rankd or not os.access(opts.rankd, os.X_OK):
                say(f'no vardelune-rankd at {opts.rankd}')
                return 1
            work = tempfile.mkdtemp(prefix='vardelune-web-rankd-')
            try:
                rankd, port = start_rankd(opts.rankd, work)
            except RuntimeError as e:
                say(str(e))
                return 1
            ranking = ('127.0.0.1', port, '')
            where = f'a vardelune-rankd of its own on 127.0.0.1:{port} (database in {work})'
        server.site = Site(opts.site, ranking)
        server.verbose = opts.verbose
        port = server.server_address[1]
        say(f'serving {opts.site} at http://{opts.bind}:{port}/ with the ranking at {where} '
            '(Ctrl-C stops)')
        if opts.ready_file:
            with open(opts.ready_file + '.partial', 'w') as f:
                f.write(f'{port}\n')
            os.replace(opts.ready_file + '.partial', opts.ready_file)
        stop = threading.Event()
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, lambda *_: stop.set())
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        while not stop.wait(0.5):
            if rankd and rankd.poll() is not None:
                say(f'vardelune-rankd stopped (status {rankd.returncode}); see {work}/rankd.err')
                return 1
        server.shutdown()
        return 0
    finally:
        server.server_close()
        if rankd and rankd.poll() is None:
            rankd.terminate()
            try:
                rankd.wait(5)
            except subprocess.TimeoutExpired:
                rankd.kill()
        if work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
