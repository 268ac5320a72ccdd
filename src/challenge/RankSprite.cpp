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

    // 2. One face per hero, right to left, each with its level. A hero whose face the game
    // does not have is left out rather than shown as a missing picture.
    float x = kFirstFaceX;
    for (const ranking::Hero& hero : row.heroes) {
        const std::string picture = ranking::facePicture(hero);
        if (!imgCheck(picture))
            continue;
        engine::Sprite* face = UiSprite(picture, {0.f, 0.f}, {x, kFaceY}, 0, this, 1, true);
        face->setName("face");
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

    // 3. Flag, or the default one.
    const std::string flag = ranking::flagPicture(row.country);
    UiSprite(imgCheck(flag) ? flag : std::string(kDefaultFlag), {0.f, 0.f}, kFlag, 0, this, 2, true)
        ->setName("flag");

    // 4, 5. Name and score.
    engine::Label* name =
        UiLabel("", kFont, kNameSize, engine::Color3B::WHITE, {0.f, 0.5f}, kName, 0, this, 3, true);
    name->setName("name");
    engine::setFittedString(name, row.name, kTextBox);
    texts_.push_back(name);
    engine::Label* score =
        UiLabel("", kFont, kScoreSize, kScoreColour, {0.f, 0.5f}, kScore, 0, this, 3, true);
    score->setName("score");
    engine::setFittedString(score, row.score, kTextBox);
    texts_.push_back(score);

    // 6. The rank number below the three medals.
    if (rank >= 4) {
        engine::Label* number =
            UiLabel("", kFont, kRankSize, kRankColour, {0.5f, 0.5f}, kRank, 0, this, 3, true);
        number->setName("rank");
        engine::setFittedString(number, format_string("%d", rank), kRankBox);
        texts_.push_back(number);
    }
}
