#include "challenge/RankSprite.h"

#include "app/UiFactory.h"
#include "challenge/RankingProtocol.h"
#include "data/PList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/LabelFit.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr char kFont[] = "NotoSansKR-Medium.otf";
constexpr char kDefaultFlag[] = "default_country-hd.png";
constexpr const char* kTopBackgrounds[3] = {"rank1_bg-hd.png", "rank2_bg-hd.png",
                                            "rank3_bg-hd.png"};
constexpr char kBackground[] = "rank_bg-hd.png";

// Positions relative to the row, anchor (0, 0) unless given.
constexpr float kFirstFaceX = 770.f;
constexpr float kFaceGap = 96.f;
constexpr float kFaceY = 20.f;
constexpr engine::Vec2 kLevelOnFace{12.f, -10.f};
constexpr float kLevelScale = 0.8f;
constexpr engine::Vec2 kFlag{330.f, 20.f};
constexpr engine::Vec2 kName{150.f, 70.f};
constexpr float kNameSize = 22.f;
constexpr engine::Vec2 kScore{150.f, 30.f};
constexpr float kScoreSize = 24.f;
constexpr engine::Color3B kScoreColour{255, 160, 0};
constexpr engine::Vec2 kRank{110.f, 48.f};
constexpr float kRankSize = 24.f;
constexpr engine::Color3B kRankColour{160, 160, 160};
// The room a name or a score has: from its x to the flag, one line high. A name of 19 bytes
// in wide letters is shrunk, then cut, but never reaches the flag.
constexpr engine::Size kTextBox{174.f, 30.f};
constexpr engine::Size kRankBox{72.f, 30.f};
// Below this a row's text is hard to read at a glance: a longer one loses its end instead.
constexpr float kSmallestTextScale = 0.7f;

}  // namespace

RankSprite* RankSprite::create() {
    return engine::makeAutoreleased<RankSprite>();
}

bool RankSprite::imgCheck(const std::string& name) {
    if (name.empty() || engine::FileUtils::getInstance()->fullPathForFilename(name).empty())
        return false;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name);
    return texture && !texture->isPlaceholder();
}

void RankSprite::setData(std::string_view text, int rank) {
    const ranking::Row row = ranking::parseRow(text);

    // 1. Background by rank.
    const char* background = rank >= 1 && rank <= 3 ? kTopBackgrounds[rank - 1] : kBackground;
    UiSprite(background, {0.f, 0.f}, {0.f, 0.f}, 0, this, 0, true)->setName("background");

    // 2. One face per hero, right to left, each with its level.
    addFaces(row.heroes);

    // 3. Flag, or the default one.
    const std::string flag = ranking::flagPicture(row.country);
    UiSprite(imgCheck(flag) ? flag : std::string(kDefaultFlag), {0.f, 0.f}, kFlag, 0, this, 2, true)
        ->setName("flag");

    // 4, 5. Name and score; 6. the rank number below the three medals.
    addText(kName, kNameSize, engine::Color3B::WHITE, {0.f, 0.5f}, kTextBox, row.name, "name");
    addText(kScore, kScoreSize, kScoreColour, {0.f, 0.5f}, kTextBox, row.score, "score");
    if (rank >= 4)
        addText(kRank, kRankSize, kRankColour, {0.5f, 0.5f}, kRankBox, format_string("%d", rank),
                "rank");
}

void RankSprite::addFaces(const std::vector<ranking::Hero>& heroes) {
    float x = kFirstFaceX;
    for (const ranking::Hero& hero : heroes) {
        // A hero whose face the game does not have is left out rather than shown as a missing
        // picture.
        const std::string picture = ranking::facePicture(hero);
        if (!imgCheck(picture))
            continue;
        UiSprite(picture, {0.f, 0.f}, {x, kFaceY}, 0, this, 1, true)->setName("face");
        // Placed from the face's corner but held by the row, so it may reach below the face
        // onto the row's field.
        engine::Label* level =
            UiLabel(format_string("Lv.%s", hero.level.c_str()), "font002.fnt", 0.f, {0.f, 0.f},
                    engine::Vec2(x, kFaceY) + kLevelOnFace, 0, this, 3, true);
        level->setScale(kLevelScale);
        level->setName("level");
        texts_.push_back(level);
        x -= kFaceGap;
    }
}

void RankSprite::addText(engine::Vec2 position, float size, engine::Color3B colour,
                         engine::Vec2 anchor, engine::Size room, const std::string& text,
                         const char* name) {
    engine::Label* label = UiLabel("", kFont, size, colour, anchor, position, 0, this, 3, true);
    label->setName(name);
    engine::LabelFitOptions fit;
    fit.minScale = kSmallestTextScale;
    engine::setFittedString(label, text, room, fit);
    texts_.push_back(label);
}
