#!/usr/bin/python3
# Makes the browser's copy of a bundled font: only the characters the game can show (every
# Hangul syllable and letter, Latin, the punctuation and symbols of the game's texts), under a
# name of its own. The fonts are NAVER's Nanum fonts under the SIL Open Font License 1.1, which
# reserves their names ("Nanum", "NanumGothic", "NanumBarunGothic", ...) for the original
# versions: a subset is a modified version, so it carries another family name, keeps the
# copyright notice and carries the licence in its licence field.
#
#   subset_font.py SOURCE OUTPUT "FAMILY" LICENCE_FILE [TEXT_FILE...]
#
# LICENCE_FILE is the font package's Debian copyright file (its OFL text with the notice and
# the reserved names); TEXT_FILEs are read for the characters the game's texts use.
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

RANGES = [
    (0x0020, 0x007E), (0x00A0, 0x024F),  # Latin
    (0x1100, 0x11FF), (0x3130, 0x318F), (0xAC00, 0xD7A3),  # Hangul letters and syllables
    (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x21FF),  # punctuation, currency, arrows
    (0x2460, 0x24FF), (0x25A0, 0x26FF), (0x3000, 0x303F),  # circled, shapes, CJK punctuation
    (0xFF00, 0xFFEF),  # full-width forms (the look-alikes of separators in names)
]
# The names the licence reserves and any name built from them.
NAME_IDS = {1, 3, 4, 6, 16, 17, 18, 20, 21, 22}


def licence_text(path):
    # The copyright file's OFL paragraph: "License: OFL-1.1" and the indented lines after it.
    out, inside = [], False
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('License: OFL'):
                inside = True
                continue
            if inside:
                if not line.startswith(' '):
                    break
                text = line[1:].rstrip('\n')
                out.append('' if text == '.' else text)
    return '\n'.join(out).strip()


def game_characters(paths):
    chars = set()
    for path in paths:
        with open(path, 'rb') as f:
            text = f.read().decode('utf-8', errors='ignore')
        chars.update(ord(c) for c in text if ord(c) >= 0x80)
    return chars


def main():
    if len(sys.argv) < 5:
        sys.exit('usage: subset_font.py SOURCE OUTPUT FAMILY LICENCE_FILE [TEXT_FILE...]')
    source, output, family, licence_file = sys.argv[1:5]
    unicodes = set(game_characters(sys.argv[5:]))
    for low, high in RANGES:
        unicodes.update(range(low, high + 1))

    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.notdef_outline = True
    options.glyph_names = False
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)

    original = font['name'].getDebugName(1)
    names = font['name']
    names.names = [n for n in names.names if n.nameID not in NAME_IDS]
    postscript = family.replace(' ', '')
    version = (font['name'].getDebugName(5) or 'Version 1.000').split(';')[0]
    description = (f'A subset of {original} (NAVER Corporation) for the browser version of '
                   'Vardelune: Hangul, Latin and the symbols of the game\'s texts. Renamed, as '
                   'the SIL Open Font License asks of a modified version.')
    for name_id, text in [(1, family), (2, 'Regular'), (3, f'{postscript}-Regular;{version}'),
                          (4, family), (6, f'{postscript}-Regular'), (10, description),
                          (13, licence_text(licence_file)),
                          (14, 'https://openfontlicense.org')]:
        names.setName(text, name_id, 3, 1, 0x409)
        if name_id != 10:
            names.setName(text, name_id, 1, 0, 0)
    if 'CFF ' in font:
        font['CFF '].cff.fontNames = [f'{postscript}-Regular']
    tmp = output + '.partial'
    font.save(tmp)
    os.replace(tmp, output)


if __name__ == '__main__':
    main()
