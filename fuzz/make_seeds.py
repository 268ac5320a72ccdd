#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets that have no hand-made seeds of their own:
save_corpus, bmfont_corpus, particle_corpus, ranking_corpus, rankd_corpus, script_corpus,
desktop_corpus, and the shipped stage files into stage_corpus. Run it again after the save layout, the stage files,
the fonts or the particles change:

    fuzz/make_seeds.py [--fonts build/dev/assets/assets/font]

The seeds are what a player's folder, the assets and the ranking service really hold, plus a
few damaged forms of each; libFuzzer takes it from there.
"""
import argparse
import glob
import os
import plistlib
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The damaged file's index in save_records_fuzz.cpp's kFiles.
SAVE_FILES = ["USER.plist", "SOLDIER.plist", "ITEM.plist", "OPTION.plist", "COMPLETE.plist",
              "BOSS.plist", "DAILY.plist", "ONCE.plist", "TUTORAIL.plist", "ADs.plist",
              "general_1.plist", "general_2.plist", "general_3.plist", "general_4.plist",
              "general_5.plist", "general_6.plist", "hero.plist", ".savegroup-intent"]

NEW_SOLDIERS = [["1_1", "45", "12", "48", "500", "1", "0", "1"],
                ["2_1", "54", "5", "34", "500", "1", "0", "1"],
                ["3_1", "22", "10", "64", "500", "1", "0", "1"],
                ["0"] * 7 + ["1"]] + [["0"] * 8 for _ in range(5)]
BOSS = ["500", "1000", "1500", "2000", "3000", "5000", "10000", "15000", "20000"] + ["30000"] * 6
GENERAL = {1: ["1_1/40/10/44/500/1/0/0", "2_1/50/5/32/500/1/0/0", "3_1/20/8/60/500/1/0/0"],
           2: ["11_1/46/10/50/1500/1/0/0", "12_1/60/5/34/1500/1/0/0", "13_1/23/8/70/1500/1/0/0"],
           3: ["4_1/55/10/55/3000/1/0/0", "5_1/70/5/40/3000/1/0/0", "6_1/27/8/80/3000/1/0/0"],
           4: ["14_1/60/10/60/5000/1/0/0", "15_1/80/5/40/5000/1/0/0", "16_1/30/8/90/5000/1/0/0"],
           5: ["7_1/70/10/70/7000/1/0/0", "8_1/100/5/45/7000/1/0/0", "9_1/36/8/100/7000/1/0/0"],
           6: ["17_1/80/10/80/10000/1/0/0", "18_1/110/5/50/10000/1/0/0",
               "19_1/44/8/110/10000/1/0/0"]}
HEROES = ["0", "1_2/110/10/110/50000/1/0/0", "2_2/150/5/65/50000/1/0/0",
          "3_2/65/8/150/50000/1/0/0", "6_2/65/8/150/50000/1/0/0"]


def plist(value):
    return plistlib.dumps(value, fmt=plistlib.FMT_XML)


def fresh(folder):
    """The seed folder emptied of generated seeds; past findings (finding_*) stay."""
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        if not name.startswith("finding_"):
            os.remove(os.path.join(path, name))
    return path


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def save_seeds():
    out = fresh("save_corpus")
    complete = [["3"] * 10, ["3", "2", "1"]]
    variants = {
        "USER.plist": [["Kim", "1200", "2_3", "417_9031_26_5550", "7", "0"],
                       ["Kim", "120", "2_3", "1_2_3_4"],
                       ["Kim", "5", "1_4", "9_9_9_9", "7"],
                       ["Kim", "99999999999", "-1_-1", "x", "-5", "1"],
                       [["Kim"], "12abc", "15_10", "", "2147483647", "yes"],
                       []],
        "SOLDIER.plist": [NEW_SOLDIERS, NEW_SOLDIERS[:2],
                          [["2_2", "150", "5", "65", "50000", "9", "0", "1"], "1_1", [],
                           ["19_1", "999", "181", "-4", "abc", "10", "0", "1"]]],
        "ITEM.plist": [["5", "5", "5", "0", "0"], ["3", "2", "7", "2"], ["99", "-1", "x"]],
        "OPTION.plist": [["on", "on", "on", "touch"], ["off", "off", "on", "degrees"], [["on"]]],
        "COMPLETE.plist": [[[]], complete, [["3"] * 10 for _ in range(6)] + [[]],
                           ["3", [["1"]], ["9", "-3", "x"]]],
        "BOSS.plist": [BOSS, ["0"] * 15, BOSS[:3] + ["-500", "2147483648"]],
        "DAILY.plist": [["03072016"] + [["0", "0", "0"]] * 5,
                        ["03072016", ["1", "0", "0"], ["100", "0", "0"], ["99", "0", "1"],
                         ["1", "0", "0"], ["3499", "0", "0"]],
                        ["01012015", ["1", "0"], "x"]],
        "ONCE.plist": [[["0", "0", "0"]] * 5, [["1", "0", "0"], ["0", "0", "1"], ["1", "0", "0"],
                                              ["0", "0", "0"], ["0", "0", "0"]]],
        "TUTORAIL.plist": [["1"]],
        "ADs.plist": [["1"]],
        "hero.plist": [HEROES, HEROES[:3]],
    }
    for page, records in GENERAL.items():
        variants["general_%d.plist" % page] = [records + records[:2], records]
    for name, contents in variants.items():
        index = SAVE_FILES.index(name)
        for k, value in enumerate(contents):
            for flags in (0, 1):
                write(out, "%s_%d_%d" % (name.replace(".plist", ""), k, flags),
                      bytes([index, flags]) + plist(value))
    # A group cut short: sealed by the target (flag 2), its temporaries made by the target.
    intent = ("vardelune save group 1\n"
              ".USER.plist.tmp-a1b2c3\t.USER.plist.old-a1b2c3\tUSER.plist\t1\t0\t0\n"
              ".BOSS.plist.tmp-d4e5f6\t-\tBOSS.plist\t0\t0\t0\n")
    write(out, "intent_sealed", bytes([SAVE_FILES.index(".savegroup-intent"), 3]) + intent.encode())
    write(out, "intent_unsealed",
          bytes([SAVE_FILES.index(".savegroup-intent"), 1]) + intent.encode())


def stage_seeds():
    out = os.path.join(HERE, "stage_corpus")
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "stage_data", "*.plist"))):
        shutil.copy(path, out)


def bmfont_seeds(fonts):
    out = fresh("bmfont_corpus")
    texts = ["level 1 - 2", "Lv.9", "x 10\n1500 combo", "\xed\x95\x9c\xea\xb8\x80 \xff a b c"]
    for k, path in enumerate(sorted(glob.glob(os.path.join(fonts, "*.fnt")))):
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        # Every page is one of the two the target provides.
        lines = [l.split(" file=")[0] + ' file="page0.png"' if l.startswith("page ") else l
                 for l in lines]
        text = "\n".join(lines) + "\n"
        extra = text.replace("chars count", 'page id=1 file="page1.png"\nchars count')
        extra += "kerning first=49 second=48 amount=-3\nkerning first=76 second=118 amount=2\n"
        name = os.path.basename(path)[:-4]
        write(out, name, text)
        write(out, name + "_kerned", (extra + "\0" + texts[k % len(texts)] + "\0")
              .encode("latin-1") + bytes([60, 1]))
    write(out, "tiny", 'common lineHeight=10\npage id=0 file="page0.png"\n'
                       "char id=65 x=0 y=0 width=8 height=10 xadvance=9 page=1\n\0AAAA\0\x03\x02")


def particle_seeds():
    out = fresh("particle_corpus")
    for path in sorted(glob.glob(os.path.join(ROOT, "assets", "particle", "*.plist"))):
        shutil.copy(path, out)
    radial = {"maxParticles": 120, "duration": -1.0, "emitterType": 1, "particleLifespan": 1.5,
              "particleLifespanVariance": 0.5, "angle": 90.0, "angleVariance": 360.0,
              "maxRadius": 200.0, "maxRadiusVariance": 20.0, "minRadius": 5.0,
              "rotatePerSecond": 180.0, "rotatePerSecondVariance": 30.0,
              "startColorRed": 1.0, "startColorGreen": 0.5, "startColorBlue": 0.2,
              "startColorAlpha": 1.0, "finishColorAlpha": 0.0, "startParticleSize": 32.0,
              "finishParticleSize": 4.0, "rotationStart": 0.0, "rotationEnd": 720.0,
              "blendFuncSource": 770, "blendFuncDestination": 1, "textureFileName": "dot.png",
              "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0}
    write(out, "radial.plist", plist(radial))
    odd = dict(radial, emitterType="0", maxParticles=1e9, particleLifespan=1e-30,
               speed="3e38", gravityx=True, duration=0.0)
    write(out, "odd_values.plist", plist(odd))


def ranking_seeds():
    out = fresh("ranking_corpus")
    answers = [
        "x&&&&&12/340||KR^Kim^1500^1_1/45/12/48/500/3/0/1||US^Bob^900||",
        "vardelune-rankd&&&&&view||ZZ^Kim^25000^1_1/45/12/48/500/1/0/1^2_1/54/5/34/500/1/0/1||"
        "JP^ \xe3\x81\x82^10||",
        "vardelune-rankd&&&&&1/1||",
        "x&&&&&-3/9||a^b||&&&&&later",
        "<html>captive portal</html>",
        "&&&&&",
    ]
    for k, a in enumerate(answers):
        write(out, "answer_%d" % k, b"\0" + a.encode("utf-8", "surrogateescape"))
    subs = [("417_9031_26_5550", "Kim", 1500, ["1_1/45/12/48/500/3/0/1"]),
            ("1_2_3_4", "K-i^m|&/", 0, []),
            ("x", "\xed\x95\x9c\xea\xb8\x80" * 10, 2 ** 40, ["a-b", "2_1/54/5/34/500/1/0/1"] * 3)]
    for k, (uid, name, score, squad) in enumerate(subs):
        data = b"\1" + uid.encode() + b"\0" + name.encode("latin-1") + b"\0"
        data += (score + (1 << 62)).to_bytes(8, "big")
        data += b"\0".join(s.encode() for s in squad)
        write(out, "submission_%d" % k, data)


def rankd_seeds():
    out = fresh("rankd_corpus")
    bodies = ["null", "recieve=417_9031_26_5550-Kim-1500-1_1/45/12/48/500/3/0/1",
              "recieve=1_2_3_4-Kim-0-", "recieve=a-\xed\x95\x9c-2000001-",
              "recieve=a-b-1-1_1/1/1/1/1/1/1/1-2_1/1/1/1/1/1/1/1-3_1/1/1/1/1/1/1/1-"
              "4_1/1/1/1/1/1/1/1-5_1/1/1/1/1/1/1/1-6_1/1/1/1/1/1/1/1"]
    for k, b in enumerate(bodies):
        write(out, "body_%d" % k, b"\0/Vardelune_normal.php\n" + b.encode("latin-1"))
    requests = [
        "POST /Vardelune_normal.php HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nnull",
        "POST /Vardelune_hard.php HTTP/1.1\r\nHost: x\r\nCF-IPCountry: kr\r\n"
        "X-Forwarded-For: 10.0.0.1, 10.0.0.2\r\nContent-Length: 30\r\n\r\n"
        "recieve=417_9031-Kim-1500-",
        "GET /Vardelune_speed.php HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /healthz HTTP/1.1\r\n\r\n",
        "POST /nowhere HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
        "POST /Vardelune_heavy.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "4\r\nnull\r\n0\r\n\r\n",
        "POST /Vardelune_normal.php HTTP/1.1\r\nContent-Length: 99999\r\n\r\nnull",
    ]
    for k, r in enumerate(requests):
        write(out, "http_%d" % k, b"\1" + r.encode())


def script_seeds():
    out = fresh("script_corpus")
    scripts = {
        "title_to_menu": "frames 90\ntap 480 320\nframes 30\ndump out.json\n",
        "new_player": "frames 70\ntype Kim\ntap 480 280\nframes 60\nback\nframes 5\n",
        "touches": "down 100 100\nmove 200.5 -3e4\nup 3.4e38 0\ntap 0 0 # corner\nseconds 0.5\n",
        "lifecycle": "\xef\xbb\xbf# a comment\nbackground\nframes 3\nforeground\nawait\n"
                     "log calls.jsonl\nscreenshot shot.png\n",
        "malformed": "frames 1.5\n",
        "keys": "frames 120\nkey space\nkey p\nkey left\nkey enter\nkey nowhere\n",
    }
    for name, text in scripts.items():
        write(out, name, text.encode("latin-1"))
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "battle", "golden", "*",
                                              "script.txt"))):
        shutil.copy(path, os.path.join(out, os.path.basename(os.path.dirname(path))))


def desktop_seeds():
    out = fresh("desktop_corpus")
    files = {
        "written": "# Vardelune's desktop settings: the window, fullscreen and the master volume.\n"
                   "# The game writes this file when it closes; a damaged one gives way to the "
                   "defaults.\nwindow = 960x640\nposition = centred\nfullscreen = off\n"
                   "volume = 100\n",
        "placed": "window = 1280 x 853\r\nposition = -120, 80\r\nfullscreen = on\r\n"
                  "volume = 35\r\nnewer_key = whatever\r\n",
        "damaged": "window = 0x640\nposition = 70000,1\nvolume = 101\nfullscreen = yes\n",
        "odd": "  # only a comment\n=\nvolume =\nwindow = 99999999999x1\n",
    }
    for name, text in files.items():
        write(out, name, text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default=os.path.join(ROOT, "build", "dev", "assets", "assets",
                                                        "font"))
    args = parser.parse_args()
    save_seeds()
    stage_seeds()
    bmfont_seeds(args.fonts)
    particle_seeds()
    ranking_seeds()
    rankd_seeds()
    script_seeds()
    desktop_seeds()


if __name__ == "__main__":
    main()
