#include "battle/CoinSprite.h"

#include <cstdio>

#include "app/UiFactory.h"
#include "battle/SpriteCreate.h"
#include "data/PList.h"
#include "data/UserFile.h"
#include "engine/render/LabelFit.h"

namespace {
// The amount's place on the picture: from x 190 to the right edge, at scale 1.2 when it fits.
constexpr float kLabelX = 190.f;
constexpr float kLabelMargin = 6.f;
constexpr float kLabelScale = 1.2f;

// The bottom of the amount's line at its usual scale.
constexpr float kLabelBottom = -8.f;

// The balance the game reads from the field: the saved text itself for a plain number, and
// for a damaged one ("3_4", "99999999999", "abc") the amount the game spends, not the text.
std::string amountText(int value) {
    return format_string("%d", value);
}
}  // namespace

CoinSprite* CoinSprite::create(const std::string& file) {
    return createSpriteWithFile<CoinSprite>(file);
}

void CoinSprite::coinCount(bool coins) {
    showsCoins = coins;
    const UserFile user = UserFile::load();
    amount = showsCoins ? user.coins() : user.gems();
    if (label)
        label->removeFromParent();
    label =
        UiLabel("", "ComboFont.fnt", 0.f, {0.f, 0.f}, {kLabelX, kLabelBottom}, 1, this, 1, true);
    lineHeight = label->getLaidOutSize().height;
    showAmount(amountText(amount));
}

void CoinSprite::showAmount(const std::string& text) {
    // A long balance (a cannon costs 30000) shrinks to stay on the counter's picture.
    const engine::Size room{getContentSize().width - kLabelX - kLabelMargin,
                            getContentSize().height + 16.f};
    if (room.width <= 0.f) {  // no picture to fit in (it could not be loaded)
        label->setString(text);
        label->setScale(kLabelScale);
        return;
    }
    engine::setFittedString(label, text, room, {kLabelScale, 0.5f});
    // A shrunk amount keeps the middle of the line it has at its usual scale.
    label->setPositionY(kLabelBottom + 0.5f * lineHeight * (kLabelScale - label->getScale()));
}

void CoinSprite::reCount() {
    const UserFile user = UserFile::load();
    amount = showsCoins ? user.coins() : user.gems();
    if (label)
        showAmount(amountText(amount));
}

void CoinSprite::dataFileUpdate(int map, int level) {
    // Without a player (a battle opened with --stage on a fresh install) there is no progress
    // to raise; a nameless player file would make the title skip the name entry.
    if (!hasFile("USER.plist")) {
        std::fprintf(stderr, "USER.plist: no player yet, so stage %d_%d is not recorded\n", map,
                     level);
        return;
    }
    UserFile user = UserFile::load();
    if (user.raiseTopStage({map, level}) && !user.save()) {
        std::fprintf(stderr, "USER.plist: the furthest stage %d_%d could not be saved\n", map,
                     level);
        saveNotice.tell();
    }
}
