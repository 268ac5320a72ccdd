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

// The saved text of a USER.plist field; a field the file lacks shows its value.
std::string fieldText(const UserFile& user, size_t index, int value) {
    return user.hasField(index) ? user.values()[index].asString() : format_string("%d", value);
}
}  // namespace

CoinSprite* CoinSprite::create(const std::string& file) {
    return createSpriteWithFile<CoinSprite>(file);
}

void CoinSprite::coinCount(bool coins) {
    showsCoins = coins;
    const UserFile user = UserFile::load();
    amount = showsCoins ? user.coins() : user.gems();
    const size_t index = showsCoins ? UserFile::kCoins : UserFile::kGems;
    if (label)
        label->removeFromParent();
    label = UiLabel("", "ComboFont.fnt", 0.f, {0.f, 0.f}, {kLabelX, -8.f}, 1, this, 1, true);
    showAmount(fieldText(user, index, amount));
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
}

void CoinSprite::reCount() {
    const UserFile user = UserFile::load();
    amount = showsCoins ? user.coins() : user.gems();
    const size_t index = showsCoins ? UserFile::kCoins : UserFile::kGems;
    if (label)
        showAmount(fieldText(user, index, amount));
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
