// The asset tree holds every file the game can open, found the way the game finds it: the
// resource search list first, then the resource root.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetNameTable.h"

namespace fs = std::filesystem;
using namespace vardelune::assettest;

namespace {

// Directories relative to the asset root, in the order resolve() tries them. The order matters
// when two folders hold the same file name, because the earlier entry wins. The search does not
// descend into subfolders, which is why "assets/shop" and "assets/shop/itemshop" are separate
// entries; a new folder has to be added here before bare names in it are found.
const char* const kSearchList[] = {"assets",
                                   "assets/6th_update",
                                   "assets/6th_update/challenge_bg_add",
                                   "assets/6th_update/challenge_modeselect",
                                   "assets/advertising",
                                   "assets/campaign",
                                   "assets/challenge",
                                   "assets/character_add",
                                   "assets/coinShop",
                                   "assets/coinShop/gemShop",
                                   "assets/effect_sound",
                                   "assets/enemy",
                                   "assets/flag",
                                   "assets/font",
                                   "assets/fonts",
                                   "assets/game_",
                                   "assets/game_/hd",
                                   "assets/game_/soldier_level_effect",
                                   "assets/game_/soldier_level_effect/hd",
                                   "assets/game_/UI",
                                   "assets/gameEnd",
                                   "assets/guide",
                                   "assets/hero",
                                   "assets/info",
                                   "assets/option",
                                   "assets/particle",
                                   "assets/quest",
                                   "assets/shop",
                                   "assets/shop/itemshop",
                                   "assets/shop/selectShop",
                                   "assets/shop/upgradeShop",
                                   "assets/stage_data",
                                   "assets/title_Img",
                                   "assets/tutorial_IMG",
                                   "assets/village",
                                   "assets/village/comment"};

// The environment variable takes precedence over the path compiled in through
// VARDELUNE_TEST_ASSETS, so another tree can be tested without a rebuild. It is read again on each
// call.
fs::path assetRoot() {
    if (const char* env = std::getenv("VARDELUNE_ASSETS")) {
        return env;
    }
    return VARDELUNE_TEST_ASSETS;
}

// Returns the first regular file that matches, with the root already in the path, or nullopt when
// no candidate exists. A directory with the wanted name does not count as a match. The root itself
// comes last, so a file there is hidden by one of the same name in any listed folder.
std::optional<fs::path> resolve(const std::string& name) {
    const fs::path root = assetRoot();
    for (const char* dir : kSearchList) {
        fs::path p = root / dir / name;
        if (fs::is_regular_file(p)) {
            return p;
        }
    }
    fs::path p = root / name;
    if (fs::is_regular_file(p)) {
        return p;
    }
    return std::nullopt;
}

// Replaces one placeholder, the first %s or, failing that, the first %d. "man_%s_texture-hd.png"
// with "5_2" becomes "man_5_2_texture-hd.png". Without a placeholder the pattern comes back
// unchanged and value is ignored, which the rows with an empty value list depend on.
std::string expand(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    size_t at = out.find("%s");
    if (at == std::string::npos) {
        at = out.find("%d");
    }
    if (at != std::string::npos) {
        out.replace(at, 2, value);
    }
    return out;
}

struct Size {
    int width = 0, height = 0;
};

// The caller must make sure four bytes can be read at p. The bytes 00 00 04 B0 give 4 * 256 + 176
// = 1200. Each byte is widened before its shift so that a high first byte does not shift into the
// sign bit of an int.
uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Width and height from the PNG header or the JPEG start-of-frame marker.
std::optional<Size> pictureSize(const fs::path& path) {
    // A file that cannot be opened leaves the buffer empty; both length checks below then fail and
    // the result is nullopt.
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the length and type of the first chunk, and the two
    // 4-byte numbers at offsets 16 and 20. The length is tested first, so no byte past the end is
    // read.
    if (d.size() >= 24 && std::equal(png, png + 8, d.begin()) && d[12] == 'I' && d[13] == 'H' &&
        d[14] == 'D' && d[15] == 'R') {
        return Size{int(bigEndian(&d[16])), int(bigEndian(&d[20]))};
    }
    if (d.size() >= 4 && d[0] == 0xff && d[1] == 0xd8) {
        size_t i = 2;
        // Walks the JPEG segments from the one after the two-byte start marker. The furthest byte
        // read is i + 8, which the bound keeps inside the buffer. A position that does not hold
        // 0xff ends the walk, and the picture is reported as unreadable.
        while (i + 9 < d.size() && d[i] == 0xff) {
            unsigned char marker = d[i + 1];
            size_t len = (size_t(d[i + 2]) << 8) | d[i + 3];
            if (marker >= 0xc0 && marker <= 0xc3) {
                // The frame header stores the height before the width, so the offsets are swapped
                // to fit Size. Width bytes 04 0A give 1034, and height bytes 02 80 give 640.
                return Size{(d[i + 7] << 8) | d[i + 8], (d[i + 5] << 8) | d[i + 6]};
            }
            // The stored length counts its own two bytes but not the two marker bytes, hence the
            // extra 2.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

// Binary mode keeps the bytes as they are, including any carriage returns. A file that cannot be
// opened yields an empty string.
std::string readText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Starts each entry on a new indented line, so the list can follow directly after a heading in a
// failure message.
std::string listOf(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) {
        out += "\n  " + s;
    }
    return out;
}

}  // namespace

// Collects every missing name before failing, so one run shows the whole list. Without an asset
// tree it stops at once instead of listing every name.
TEST(Assets, EveryNameTheGameOpensResolvesThroughTheSearchList) {
    ASSERT_TRUE(fs::is_directory(assetRoot())) << "no asset tree at " << assetRoot();
    std::vector<std::string> missing;
    size_t checked = 0;
    for (const std::string& name : plainNames()) {
        ++checked;
        if (!resolve(name)) {
            missing.push_back(name);
        }
    }
    for (const NamePattern& p : patterns()) {
        // The single empty value makes the loop run once for a row without values; with the empty
        // list itself the name would be skipped unnoticed.
        std::vector<std::string> values =
            p.values.empty() ? std::vector<std::string>{""} : p.values;
        for (const std::string& v : values) {
            ++checked;
            std::string name = expand(p.pattern, v);
            if (!resolve(name)) {
                missing.push_back(name);
            }
        }
    }
    // Guards against a table that has lost its entries, since an empty table would have nothing
    // missing and pass. It counts lookups, not distinct files, so a name listed twice counts
    // twice.
    EXPECT_GT(checked, 300u);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << listOf(missing);
}

// Compares only the outer size of each sheet with the far edge of its frames; larger pictures
// pass. A 600 by 200 enemy_3_5 sheet would be reported as "600x200, frames need 600x400".
TEST(Assets, SheetsHoldAllTheirFrames) {
    std::vector<std::string> wrong;
    for (const NamePattern& p : patterns()) {
        if (p.minWidth == 0) {
            continue;
        }
        std::vector<std::string> values =
            p.values.empty() ? std::vector<std::string>{""} : p.values;
        for (const std::string& v : values) {
            std::string name = expand(p.pattern, v);
            auto path = resolve(name);
            if (!path) {
                continue;  // reported by the test above
            }
            auto size = pictureSize(*path);
            if (!size) {
                wrong.push_back(name + ": not a PNG or JPEG picture");
            } else if (size->width < p.minWidth || size->height < p.minHeight) {
                wrong.push_back(name + ": " + std::to_string(size->width) + "x" +
                                std::to_string(size->height) + ", frames need " +
                                std::to_string(p.minWidth) + "x" + std::to_string(p.minHeight));
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << listOf(wrong);
}

// Missing and unreadable pictures are listed here together with the small ones, unlike in the
// sheet test, which skips missing files.
TEST(Assets, FullScreenPicturesCoverTheCanvas) {
    std::vector<std::string> small;
    for (const char* name : {"Default.png",
                             "title_img_front-hd.png",
                             "menu_bg-hd.png",
                             "campain_bg-hd.png",
                             "win_bg.png",
                             "lose_bg_ad.png",
                             "pause_bg_no_title.png",
                             "challenge_end_bg_ad.png",
                             "shop_bg-hd.png",
                             "shop_select_bg-hd.png",
                             "upgradeShop_bg-hd.png",
                             "itemShop_bg_ad-hd.png",
                             "Quest_bg-hd.png",
                             "option_bg-hd.png",
                             "guide_bg_ad-hd.png",
                             "credits-hd.png",
                             "challenge_bg-hd.png",
                             "challenge_mode_bg_ad-hd.png",
                             "input_name-hd.png",
                             "tut_end-hd.png"}) {
        auto path = resolve(name);
        // pictureSize() is called only when the name resolved; otherwise size stays empty and the
        // test below it short-circuits before reading a width.
        auto size = path ? pictureSize(*path) : std::nullopt;
        if (!size || size->width < 960 || size->height < 640) {
            small.push_back(name);
        }
    }
    EXPECT_TRUE(small.empty()) << "not 960x640 or larger:" << listOf(small);
}

// Reads the text form of the font descriptions line by line. A failed ASSERT inside the loop
// leaves the whole test, so the fonts after that one are not examined in that run.
TEST(Assets, BitmapFontsCoverPrintableAsciiAndFindTheirPages) {
    for (const char* font : {"font1.fnt", "font002.fnt", "font003.fnt", "font3.fnt", "font4.fnt",
                             "ComboFont.fnt", "nameFont.fnt"}) {
        SCOPED_TRACE(font);
        auto path = resolve(font);
        ASSERT_TRUE(path);
        std::istringstream in(readText(*path));
        std::string line;
        std::set<int> ids;
        std::vector<std::string> pages;
        bool common = false;
        while (std::getline(in, line)) {
            int id = 0;
            char file[256] = {};
            // A "chars count=" line does not match, because the literal text after "char" must be
            // "id=".
            if (std::sscanf(line.c_str(), "char id=%d", &id) == 1) {
                // The suppressed page number is not counted by sscanf, so a result of 1 means the
                // file name was read. The limit of 255 leaves room for the terminating zero in the
                // 256-byte buffer.
                ids.insert(id);
            } else if (std::sscanf(line.c_str(), "page id=%*d file=\"%255[^\"]\"", file) == 1) {
                pages.push_back(file);
            } else if (line.rfind("common ", 0) == 0) {
                common = true;
            }
        }
        EXPECT_TRUE(common);
        ASSERT_FALSE(pages.empty());
        // Pages are looked up beside the font description, not through the search list, so a font
        // and its page pictures have to be moved together.
        for (const std::string& page : pages) {
            EXPECT_TRUE(fs::is_regular_file(path->parent_path() / page)) << page;
        }
        // Codes 32 to 126, from the space to the tilde, which makes 95 characters.
        for (int ch = 32; ch < 127; ++ch) {
            EXPECT_TRUE(ids.count(ch)) << "character " << ch;
        }
    }
}

TEST(Assets, ParticleDescriptionsNameTexturesThatExist) {
    for (const char* name : {"magic_light2.plist", "magic_ice.plist"}) {
        SCOPED_TRACE(name);
        auto path = resolve(name);
        ASSERT_TRUE(path);
        std::string text = readText(*path);
        const std::string key = "<key>textureFileName</key>";
        size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        // If "<string>" is absent, open is npos, the search for the closing tag from there also
        // gives npos, and the one ASSERT below catches both cases.
        size_t open = text.find("<string>", at), close = text.find("</string>", open);
        ASSERT_NE(close, std::string::npos);
        // The opening tag is 8 characters long, so the name starts at open + 8 and the same 8 come
        // off the length.
        std::string texture = text.substr(open + 8, close - open - 8);
        EXPECT_TRUE(resolve(texture)) << texture;
        // Checks that these keys are present; their values are not examined.
        for (const char* k : {"maxParticles", "duration", "emitterType", "particleLifespan",
                              "startColorRed", "finishColorAlpha", "blendFuncSource"}) {
            EXPECT_NE(text.find(std::string("<key>") + k + "</key>"), std::string::npos) << k;
        }
    }
}

TEST(Assets, ManifestListsTheTree) {
    fs::path manifest = assetRoot() / "manifest.json";
    ASSERT_TRUE(fs::is_regular_file(manifest));
    std::string text = readText(manifest);
    // Tries four sample paths as plain text without parsing the JSON. The quotes on both sides
    // make the whole string match, so a longer path that merely contains one of these does not
    // count.
    for (const char* path : {"assets/hero/man_1_1_texture-hd.png", "assets/effect_sound/main.mp3",
                             "assets/font/font1.fnt", "assets/particle/magic_ice.plist"}) {
        EXPECT_NE(text.find(std::string("\"") + path + "\""), std::string::npos) << path;
    }
}
