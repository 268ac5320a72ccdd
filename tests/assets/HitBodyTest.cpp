// What a player sees must agree with what the battle tests: every frame an enemy can be hit
// in, and every hero's flight picture, keeps its solid body on the hit box. A hit counts when
// the hero's anchor is inside the enemy's square (half its frame's width, 10 more when the
// sprite is enlarged) shrunk on every side by the hero's power, 5 to 12 for the soldiers the
// game makes. So, in sheet pixels, almost nothing solid may lie outside the square shrunk by
// 5, and the square shrunk by 12 must be mostly solid; wings and tails outside are
// translucent. A hero's solid body stays near its anchor, the point the battle tests.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path assetRoot() {
    if (const char* env = std::getenv("VARDELUNE_ASSETS")) {
        return env;
    }
    return VARDELUNE_TEST_ASSETS;
}

// Alpha from which a pixel counts as solid: the translucent limbs are drawn below it.
constexpr int kSolid = 160;
constexpr double kSmallestInset = 5, kLargestInset = 12;

struct Frame {
    int x, y, size;
};

struct Sheet {
    std::string file;  // under assets/enemy or assets/hero
    std::vector<Frame> frames;
    double scale;     // the sprite's scale in battle
    double anchorX;   // the tested point in the frame, from its left, as a fraction
    double anchorY;   // from its top, as a fraction
    double heroHalf;  // for a hero: half the side of the square its solid body keeps to
};

struct Counts {
    long solidOutside = 0, solid = 0, insideSolid = 0, inside = 0;
};

Uint8 alphaAt(SDL_Surface* s, int x, int y) {
    const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return a;
}

// Counts solid pixels of one frame outside the outer square and coverage of the inner one,
// both centred on the tested point.
void count(SDL_Surface* s, const Frame& f, double cx, double cy, double outer, double inner,
           Counts& c) {
    for (int y = f.y; y < f.y + f.size && y < s->h; ++y) {
        for (int x = f.x; x < f.x + f.size && x < s->w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const bool solid = alphaAt(s, x, y) >= kSolid;
            const bool inOuter = std::abs(dx) < outer && std::abs(dy) < outer;
            const bool inInner = std::abs(dx) < inner && std::abs(dy) < inner;
            c.solid += solid;
            c.solidOutside += solid && !inOuter;
            c.inside += inInner;
            c.insideSolid += solid && inInner;
        }
    }
}

std::vector<Sheet> enemySheets() {
    std::vector<Sheet> out;
    auto cells = [](int n, int pitch, int x0, int y0, int size) {
        std::vector<Frame> f;
        for (int i = 0; i < n; ++i)
            f.push_back({x0 + i * pitch, y0, size});
        return f;
    };
    for (int p = 1; p <= 7; ++p) {
        const std::string n = std::to_string(p);
        // Kind 1: two moving frames and the ice frame (a frozen enemy can still be hit).
        auto k1 = cells(2, 100, 0, 0, 100);
        k1.push_back({200, 100, 100});
        out.push_back({"enemy/enemy_1_" + n + "-hd.png", k1, p == 4 ? 0.8 : 1.0, 0.5, 0.5, 0});
        auto big = cells(2, 150, 0, 0, 150);
        big.push_back({300, 150, 150});
        out.push_back(
            {"enemy/enemy_1_" + std::to_string(p + 10) + "-hd.png", big, 1.5, 0.5, 0.5, 0});
        auto k3 = cells(6, 100, 0, 0, 100);
        k3.push_back({400, 100, 100});
        if (p == 5) {
            auto broken = cells(6, 100, 0, 200, 100);
            k3.insert(k3.end(), broken.begin(), broken.end());
        }
        out.push_back({"enemy/enemy_3_" + n + "-hd.png", k3, 1.0, 0.5, 0.5, 0});
        out.push_back(
            {"enemy/enemy_2_" + n + "-hd.png", cells(4, 200, 2, 0, 200), 1.0, 0.5, 0.5, 0});
        out.push_back(
            {"enemy/enemy_4_" + n + "-hd.png", cells(6, 250, 2, 0, 250), 1.0, 0.5, 0.5, 0});
    }
    return out;
}

std::vector<Sheet> heroSheets() {
    std::vector<Sheet> out;
    std::vector<std::string> ids;
    for (int t = 1; t <= 19; ++t)
        ids.push_back(std::to_string(t) + "_1");
    for (int t : {1, 2, 3, 5, 6})
        ids.push_back(std::to_string(t) + "_2");
    for (const std::string& id : ids) {
        int t = std::atoi(id.c_str());
        // The flight type: the spinner turns about a point low on its picture.
        if (t > 10)
            t -= 10;
        while (t > 3)
            t -= 3;
        const double anchorY = t == 3 ? 0.8 : 0.5;
        out.push_back({"hero/man_" + id + "-hd.png", {{0, 0, 200}}, 1.0, 0.5, anchorY, 52});
    }
    return out;
}

void PrintTo(const Sheet& sheet, std::ostream* os) {
    *os << sheet.file;
}

class HitBody : public ::testing::TestWithParam<Sheet> {};

TEST_P(HitBody, SolidBodyKeepsToTheHitBox) {
    const Sheet& sheet = GetParam();
    const fs::path path = assetRoot() / "assets" / sheet.file;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    Counts c;
    for (const Frame& f : sheet.frames) {
        const double cx = f.x + f.size * sheet.anchorX, cy = f.y + f.size * sheet.anchorY;
        double outer, inner;
        if (sheet.heroHalf > 0) {
            outer = sheet.heroHalf;
            inner = sheet.heroHalf * 0.5;
        } else {
            const double half = f.size / 2.0 + (sheet.scale > 1 ? 10 : 0);
            outer = (half - kSmallestInset) / sheet.scale;
            inner = (half - kLargestInset) / sheet.scale;
        }
        count(s, f, cx, cy, outer, inner, c);
    }
    SDL_FreeSurface(s);
    ASSERT_GT(c.solid, 0) << sheet.file << " is empty";
    const double outside = double(c.solidOutside) / double(c.solid);
    const double covered = double(c.insideSolid) / double(c.inside);
    // A hero is a figure, not a ball: a weapon and a helmet's crest may reach past its square.
    const double maxOutside = sheet.heroHalf > 0 ? 0.2 : 0.05;
    const double minCovered = sheet.heroHalf > 0 ? 0.5 : 0.55;
    EXPECT_LE(outside, maxOutside)
        << sheet.file << ": share of the solid pixels outside the hit box";
    EXPECT_GE(covered, minCovered) << sheet.file << ": share of the hit box the body covers";
}

std::string nameOf(const ::testing::TestParamInfo<Sheet>& info) {
    std::string n = fs::path(info.param.file).stem().string();
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Enemies, HitBody, ::testing::ValuesIn(enemySheets()), nameOf);
INSTANTIATE_TEST_SUITE_P(Heroes, HitBody, ::testing::ValuesIn(heroSheets()), nameOf);

}  // namespace
