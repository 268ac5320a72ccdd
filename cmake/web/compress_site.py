#!/usr/bin/env python3
# Writes the site's files again precompressed, FILE.gz (gzip -9) and, where Debian's brotli is
# installed, FILE.br, beside each file that they make at least a tenth smaller, for a server
# that hands them out as they are (Content-Encoding) instead of compressing on every request.
#
#   compress_site.py OUT STAMP
import gzip
import os
import shutil
import subprocess
import sys

SITE = ['index.html', 'vardelune.js', 'vardelune.wasm', 'vardelune.data', 'vardelune.data.js']


def site_files(out):
    yield from SITE
    for folder, _, names in os.walk(os.path.join(out, 'files')):
        for name in sorted(names):
            if not name.endswith(('.gz', '.br', '.partial')):
                yield os.path.relpath(os.path.join(folder, name), out)


def keep_if_smaller(path, packed, size):
    if os.path.getsize(packed + '.partial') * 10 <= size * 9:
        os.replace(packed + '.partial', packed)
    else:
        os.remove(packed + '.partial')


def main():
    out, stamp = sys.argv[1:3]
    brotli = shutil.which('brotli')
    for relative in site_files(out):
        path = os.path.join(out, relative)
        size = os.path.getsize(path)
        for old in (path + '.gz', path + '.br'):
            if os.path.exists(old):
                os.remove(old)
        with open(path, 'rb') as f:
            data = f.read()
        with open(path + '.gz.partial', 'wb') as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        keep_if_smaller(path, path + '.gz', size)
        if brotli:
            subprocess.run([brotli, '-q', '11', '-f', '-o', path + '.br.partial', path], check=True)
            keep_if_smaller(path, path + '.br', size)
    with open(stamp, 'w') as f:
        f.write('compressed\n')


if __name__ == '__main__':
    main()
