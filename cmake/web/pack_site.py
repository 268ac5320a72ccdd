#!/usr/bin/env python3
# The browser's assets, split in two so that a first visit downloads only what it opens:
#   vardelune.data     (by emscripten's file packager) the fonts, the texts and the small files,
#                      loaded before the game starts
#   files/PATH         every larger picture and sound, fetched the first time the game opens it
#                      (engine/backend/web/LazyFiles.h); files/index.txt lists them with sizes
# The fonts go in as subsets under names of their own (subset_font.py).
#
#   pack_site.py ASSETS OUT FILE_PACKAGER SOURCES
#
# ASSETS holds assets/ (a desktop build's assets folder); OUT is the browser build's folder;
# SOURCES is the game's source folder, read with the assets' texts for the characters to keep.
import os
import shutil
import subprocess
import sys

# Pictures and sounds from this size on wait until they are opened; smaller ones cost more in
# requests than they save.
LAZY_FROM = 12 * 1024
LAZY_TYPES = {'.png', '.jpg', '.jpeg', '.mp3', '.wav', '.ogg'}
# The font files the game opens, their source package's licence, and the subsets' names.
FONTS = {
    'NotoSansKR-Medium.otf': 'Vardelune Text',
    'NanumGothic.ttf': 'Vardelune Text Fallback',
}
FONT_LICENCE = '/usr/share/doc/fonts-nanum/copyright'


def font_python():
    # pyftsubset's own interpreter is the one that has Debian's fontTools.
    tool = shutil.which('pyftsubset')
    if not tool:
        sys.exit('pack_site.py: pyftsubset is missing (Debian package fonttools; scripts/setup)')
    with open(tool, 'rb') as f:
        first = f.readline().decode().strip()
    return first[2:].split() if first.startswith('#!') else [sys.executable]


def write_atomically(path, text):
    with open(path + '.partial', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(path + '.partial', path)


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: pack_site.py ASSETS OUT FILE_PACKAGER SOURCES')
    assets, out, packager, sources = (os.path.abspath(a) for a in sys.argv[1:])
    source = os.path.join(assets, 'assets')
    stage = os.path.join(out, 'site-stage')
    core = os.path.join(stage, 'assets')
    lazy = os.path.join(out, 'files')
    for folder in (stage, lazy):
        shutil.rmtree(folder, ignore_errors=True)
    texts = []
    for folder, _, names in os.walk(sources):
        texts += [os.path.join(folder, n) for n in sorted(names) if n.endswith(('.cpp', '.h'))]
    index = []
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, source)
            if name.endswith('.plist') or name.endswith('.fnt'):
                texts.append(path)
            size = os.path.getsize(path)
            ext = os.path.splitext(name)[1].lower()
            if ext in LAZY_TYPES and size >= LAZY_FROM:
                target = os.path.join(lazy, relative)
                index.append(f'{size} {relative}')
            else:
                target = os.path.join(core, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.basename(os.path.dirname(path)) == 'fonts' and name in FONTS:
                continue
            shutil.copyfile(path, target)
    subset = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'subset_font.py')
    for name, family in FONTS.items():
        original = os.path.join(source, 'fonts', name)
        if os.path.exists(original):
            subprocess.run(font_python() + [subset, original, os.path.join(core, 'fonts', name),
                                            family, FONT_LICENCE] + texts, check=True,
                           stderr=subprocess.DEVNULL)
    index.sort(key=lambda line: line.split(' ', 1)[1])
    write_atomically(os.path.join(core, 'lazy-files.txt'), '\n'.join(index) + '\n')
    subprocess.run([sys.executable, packager, 'vardelune.data', '--preload',
                    f'{core}@/assets/assets', '--js-output=vardelune.data.js', '--no-node'],
                   cwd=out, check=True)
    shutil.rmtree(stage)


if __name__ == '__main__':
    main()
