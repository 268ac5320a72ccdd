/*
 * Runs the upgrade screen, from choosing a soldier to showing the outcome of a paid attempt. A tap
 * on a face sets the selection, and pressFace fills the panel through showOffer, which has
 * getGemCount store the cost, chance and gains in members. startUpgrade relies on those members,
 * so the panel must have been filled for the current selection first. It decides and saves the
 * attempt, then starts the bar; upgradeTimer fills it and hands over to statUP, which shows the
 * stored outcome. The upgrading flag shuts out touches and the back key in between.
 */
#include "shop/UpgradeShop.h"

#include <vector>

#include "app/Screen.h"
#include "app/UiFactory.h"
#include "app/Util2.h"
#include "battle/CoinSprite.h"
#include "battle/FaceSprite.h"
#include "bridge/Bridge.h"
#include "data/OptionFile.h"
#include "data/PList.h"
#include "data/SaveGroup.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/event/Touch.h"
#include "engine/platform/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "menu/SoundManager.h"
#include "shop/ShopRules.h"
#include "shop/ShopScreen.h"

using shop::show;

namespace {

using engine::Vec2;

// Names the scheduled step, so that upgradeTimer can cancel exactly what startUpgrade scheduled.
constexpr char kBarStepKey[] = "upgradeTimer";

// One fixed picture of the layout, built by picture(). The shown field is only the visibility at
// the start: the panel's parts begin hidden and appear once a face is pressed.
struct Picture {
    const char* name;
    const char* file;
    Vec2 anchor;
    Vec2 position;
    int z;
    bool shown;
};
constexpr Vec2 kCorner{0.f, 0.f};
constexpr Vec2 kMid{0.5f, 0.5f};
constexpr Picture kBackground{"background", "upgradeShop_bg-hd.png", kCorner, {0, 0}, 1, true};
constexpr Picture kBackButton{"backButton", "shop_back-hd.png", kCorner, {820, 574}, 1, true};
constexpr Picture kCaption{"caption", "upgradeShop_txt-hd.png", kMid, {744, 220}, 1, false};
constexpr Picture kUpgradeButton{
    "upgradeButton", "upgradeShop_upBtn-hd.png", kCorner, {706, 38}, 1, false};
constexpr Picture kProgressBar{"progressBar", "upgradeShop_upBar-hd.png", kCorner, {556, 136}, 1,
                               false};
constexpr Picture kGemPicture{"gemPicture", "upgradeShop_gem-hd.png", kCorner, {560, 46}, 1, false};
// At z 3 the box covers the faces, the figure and the labels, which lie at 1 and 2; its OK button
// sits one higher to stay on top of it.
constexpr Picture kNoGemBox{"noGemBox", "upgradeShop_noGem_bg-hd.png", kCorner, {0, 0}, 3, false};
constexpr Picture kNoGemOk{"noGemOk", "shop_okBtn-hd.png", kCorner, {270, 230}, 4, false};
constexpr Vec2 kGemCounter{0, 574};
constexpr Vec2 kFigure{730, 410};
constexpr Vec2 kResult{480, 320};
constexpr int kZFigure = 2;
constexpr int kZResult = 4;
constexpr int kZFace = 1;

struct Text {
    const char* name;
    const char* font;
    Vec2 anchor;
    Vec2 position;
    float scale;
};
constexpr Text kLevelLabel{"levelLabel", "font002.fnt", kCorner, {570, 174}, 1.4f};
constexpr Text kStatALabel{"statALabel", "ComboFont.fnt", kCorner, {804, 206}, 1.f};
constexpr Text kStatBLabel{"statBLabel", "ComboFont.fnt", kCorner, {804, 170}, 1.f};
constexpr Text kGainALabel{"gainALabel", "font002.fnt", kCorner, {860, 206}, 1.f};
constexpr Text kGainBLabel{"gainBLabel", "font002.fnt", kCorner, {860, 168}, 1.f};
constexpr Text kGemCostLabel{"gemCostLabel", "font002.fnt", kMid, {650, 66}, 1.f};
constexpr Text kChanceLabel{"chanceLabel", "font002.fnt", kCorner, {650, 126}, 0.8f};
constexpr int kZLabel = 2;

// The figure's frames in "man_%s_texture-hd.png": 200x200 cells.
constexpr float kCell = 200.f;
constexpr Vec2 kRunFrames[] = {{200, 0}, {400, 0}, {600, 0}, {800, 0}, {1000, 0}};
constexpr float kRunDelay = 0.1f;
constexpr Vec2 kCheerFrames[] = {{200, 200}, {400, 200}, {600, 200}};
constexpr float kCheerDelay = 0.2f;
constexpr unsigned kCheers = 2;

// Inn slot 1..9 in the three-by-three grid.
Vec2 facePosition(int slot) {
    // The slot counts from 1 but the grid from 0, and i / 3 must stay an integer division to give
    // the row. Slot 5 has i = 4, so column 1 and row 1, at (210, 202) before at() is applied.
    const int i = slot - 1;
    return at({54.f + float(i % 3) * 156.f, 360.f - float(i / 3) * 158.f});
}

// Answers null when the sprite could not be made; the pointer is stored as it is, and show() later
// skips a null one.
engine::Sprite* picture(const Picture& p, engine::Node* parent) {
    engine::Sprite* s = UiSprite(p.file, p.anchor, at(p.position), 0, parent, p.z, p.shown);
    if (s)
        s->setName(p.name);
    return s;
}

engine::Label* label(const Text& t, engine::Node* parent) {
    engine::Label* l =
        UiLabel("", t.font, 0.f, t.anchor, at(t.position), 0, parent, kZLabel, false);
    if (l) {
        l->setName(t.name);
        l->setScale(t.scale);
    }
    return l;
}

// A stat ends before its gain at x 860: a long one (a hero's 110) is drawn smaller to fit.
constexpr float kStatRoom = 54.f;
void setStat(engine::Label* label, const std::string& value) {
    label->setString(value);
    // The label is reused from soldier to soldier, so a shrink left by a longer value is undone
    // first. A width of 72 is then drawn at 54 / 72 = 0.75.
    label->setScale(1.f);
    const float width = label->getLaidOutSize().width;
    if (width > kStatRoom)
        label->setScale(kStatRoom / width);
}

// The soldier's call: "select%d" of its type, types 11-19 sharing the calls of 1-9.
std::string soldierCall(const std::string& heroId) {
    // The number before the underscore is the type: 14_1 gives 14, then 4, so "select4". A hero
    // such as 5_2 gives "select5", the same call as 5_1.
    int type = str2int(Util2::split(heroId, "_", true)[0]);
    if (type > 10)
        type -= 10;
    return format_string("select%d", type);
}

const std::string& fieldOf(const std::vector<std::string>& fields, size_t i) {
    // Static, because a reference to it is returned and must outlive the call. A field missing
    // from a short record reads as "0"; for the level that means no offer, since levels start at
    // 1.
    static const std::string zero = "0";
    return i < fields.size() ? fields[i] : zero;
}

}  // namespace

engine::Scene* UpgradeShop::scene() {
    return screenScene<UpgradeShop>();
}

bool UpgradeShop::init() {
    if (!initTapScreen(this, &UpgradeShop::onTouchBegan, &UpgradeShop::onKeyReleased))
        return false;
    upgrading = false;

    picture(kBackground, this);
    backButton = picture(kBackButton, this);
    caption = picture(kCaption, this);
    upgradeButton = picture(kUpgradeButton, this);
    progressBar = picture(kProgressBar, this);
    gemPicture = picture(kGemPicture, this);

    gemCounter = CoinSprite::create("gem_img-hd.png");
    if (gemCounter) {
        gemCounter->setName("gemCounter");
        gemCounter->setAnchorPoint(kCorner);
        gemCounter->setPosition(at(kGemCounter));
        addChild(gemCounter, 1);
        gemCounter->coinCount(false);
    }

    // The options are read once here, so the screen keeps the sound and music settings it opened
    // with.
    const OptionFile options = OptionFile::load();
    musicOn = options.music();
    soundOn = options.sound();

    noGemBox.box = picture(kNoGemBox, this);
    noGemBox.ok = picture(kNoGemOk, this);

    levelLabel = label(kLevelLabel, this);
    statALabel = label(kStatALabel, this);
    statBLabel = label(kStatBLabel, this);
    gainALabel = label(kGainALabel, this);
    gainBLabel = label(kGainBLabel, this);
    gemCostLabel = label(kGemCostLabel, this);
    chanceLabel = label(kChanceLabel, this);

    innView();
    if (musicOn)
        SoundManager::sharedAudioPlayer()->playAudio("main");
    return true;
}

void UpgradeShop::onExit() {
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::Layer::onExit();
}

void UpgradeShop::playEffect(const std::string& name) const {
    shop::playEffect(soundOn, name);
}

// Builds the face for slot 1..9 and adds it to the screen. The caller stores the returned pointer,
// in innFaces and, after an upgrade, in selectedFace too, and must replace it when the face is
// removed. An empty record leaves the face without soldier data; null means the face could not be
// created.
FaceSprite* UpgradeShop::makeFace(int slot, const std::string& record) {
    FaceSprite* face = FaceSprite::create();
    if (!face)
        return nullptr;
    face->setName(format_string("face%d", slot));
    face->setPosition(facePosition(slot));
    if (!record.empty())
        face->setData(record);
    addChild(face, kZFace);
    return face;
}

// Adds nine new faces without removing earlier ones; init calls it once.
void UpgradeShop::innView() {
    const SoldierFile soldiers = SoldierFile::load();
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Slots count from 1 on the screen and from 0 in the soldier file and in innFaces, hence
        // the - 1 here and in startUpgrade.
        const SoldierRecord record = soldiers.slot(slot - 1);
        FaceSprite* face = makeFace(slot, record.isEmpty() ? "" : record.toSoldierString());
        if (face && record.isEmpty())
            face->empty(record.unlocked);
        innFaces[slot - 1] = face;
    }
}

bool UpgradeShop::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const bool boxShown = noGemBox.shown();
    // While the bar fills, the touch is still claimed but does nothing, so the selection cannot
    // change before statUP replaces the selected face.
    if (upgrading)
        return true;
    if (!boxShown && isTouchInsideCorner(backButton, touch)) {
        goBack();
    } else if (boxShown && isTouchInsideCorner(noGemBox.ok, touch)) {
        // With the box open, only its OK button responds: the other branches require it to be
        // closed.
        noGemBox.pressOk(soundOn);
    } else if (!boxShown && upgradeButton && upgradeButton->isVisible() &&
               isTouchInsideCorner(upgradeButton, touch)) {
        startUpgrade();
    } else if (!boxShown) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            FaceSprite* face = innFaces[slot - 1];
            if (!face || !face->isIN() || !isTouchInsideCorner(face, touch))
                continue;
            // The old face is released before the pointer moves on, or it would stay pressed
            // beside the new one. Tapping the selected face again releases it and presses it anew.
            if (selectedFace)
                selectedFace->releaseIcon();
            selectedSlot = slot;
            selectedFace = face;
            pressFace();
            break;
        }
    }
    return true;
}

// Follows the same conditions as onTouchBegan: nothing while the bar runs, only OK while the box
// is open, otherwise the back button, a visible upgrade button and the occupied faces. A change to
// one has to be made in the other.
std::vector<TouchTarget> UpgradeShop::touchTargets() const {
    std::vector<TouchTarget> out;
    if (upgrading)
        return out;
    if (noGemBox.shown()) {
        out.push_back(noGemBox.okTarget());
        return out;
    }
    out.push_back(cornerRuleTarget(backButton));
    if (upgradeButton && upgradeButton->isVisible())
        out.push_back(cornerRuleTarget(upgradeButton));
    for (const FaceSprite* face : innFaces)
        if (face && face->isIN())
            out.push_back(cornerRuleTarget(face));
    return out;
}

void UpgradeShop::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    // The key closes the box without the click that pressOk plays. The box cannot be open during
    // an attempt, because startUpgrade returns as soon as it shows it.
    if (noGemBox.shown())
        noGemBox.show(false);
    else if (!upgrading)
        goBack();
}

void UpgradeShop::goBack() {
    shop::goBackToShopHub(soundOn);
}

// Reads the record from the selected face, not from an argument, so selectedFace must be current
// before the call. When nothing can be offered, all four members become 0, and showOffer takes a
// cost of 0 as "no attempt possible".
int UpgradeShop::getGemCount() {
    const std::vector<std::string> fields =
        Util2::split(selectedFace ? selectedFace->returnData() : "", "/", true);
    const shop::UpgradeOffer offer =
        shop::upgradeOffer(fieldOf(fields, 0), str2int(fieldOf(fields, 5)));
    gemCost = offer.gemCost;
    successPercent = offer.successPercent;
    gainA = offer.gainA;
    gainB = offer.gainB;
    return gemCost;
}

void UpgradeShop::pressFace() {
    if (!selectedFace)
        return;
    // Expects selectedFace to be set already. A newly tapped soldier gets its own figure,
    // replacing that of the previous one.
    selectedFace->pressIcon();
    show(caption, true);
    showOffer(selectedFace->returnData());
    const std::string heroId = selectedFace->getImgNum();
    if (selectedFace->getLevel() >= shop::kMaxLevel)
        createMaxAni(heroId);
    else
        createAni(heroId);
}

void UpgradeShop::showOffer(const std::string& record) {
    const std::vector<std::string> fields = Util2::split(record, "/", true);
    const int level = str2int(fieldOf(fields, 5));
    getGemCount();
    // Everything is shown first and hidden again below where needed; this brings the panel back
    // after a soldier at the top level had hidden parts of it. The casts give the list one common
    // pointer type.
    for (engine::Node* n :
         {static_cast<engine::Node*>(levelLabel), static_cast<engine::Node*>(statALabel),
          static_cast<engine::Node*>(statBLabel), static_cast<engine::Node*>(gainALabel),
          static_cast<engine::Node*>(gainBLabel), static_cast<engine::Node*>(gemPicture),
          static_cast<engine::Node*>(upgradeButton), static_cast<engine::Node*>(gemCostLabel),
          static_cast<engine::Node*>(chanceLabel)})
        show(n, true);
    gemCostLabel->setString(format_string("%d", gemCost));
    chanceLabel->setString(format_string("success %d%s", successPercent, "%"));
    // Shows the level the attempt would reach: a soldier at level 4 reads "Lv.5" beside the gains
    // for that step.
    levelLabel->setString(format_string("Lv.%d", level + 1));
    setStat(statALabel, fieldOf(fields, 1));
    setStat(statBLabel, fieldOf(fields, 3));
    gainALabel->setString(format_string("+%d", gainA));
    gainBLabel->setString(format_string("+%d", gainB));
    // Tested before the cost, because the top level has no offer either and its cost is also 0; in
    // the other order a level 9 soldier would read "Lv.9" instead of "Max".
    if (level >= shop::kMaxLevel) {
        hideForMax();
        levelLabel->setString("Max");
    } else if (gemCost == 0) {
        // A record the shop cannot raise (a damaged level or a type it does not sell): its
        // level as it stands, and no attempt.
        hideForMax();
        levelLabel->setString(format_string("Lv.%d", level));
    }
}

// Takes away all that concerns an attempt and leaves the level and the two stats.
void UpgradeShop::hideForMax() {
    for (engine::Node* n :
         {static_cast<engine::Node*>(gainALabel), static_cast<engine::Node*>(gainBLabel),
          static_cast<engine::Node*>(upgradeButton), static_cast<engine::Node*>(gemCostLabel),
          static_cast<engine::Node*>(chanceLabel), static_cast<engine::Node*>(gemPicture)})
        show(n, false);
}

void UpgradeShop::createAni(const std::string& heroId) {
    const std::string sheet = format_string("man_%s_texture-hd.png", heroId.c_str());
    // Both animations are kept as members because statUP plays the cheer later and then returns to
    // the run. Type 4_1 uses the sheet "man_4_1_texture-hd.png".
    runAnimation = UiSheetAnimation(sheet, kRunFrames, std::size(kRunFrames), kCell, kRunDelay);
    cheerAnimation =
        UiSheetAnimation(sheet, kCheerFrames, std::size(kCheerFrames), kCell, kCheerDelay);
    // The previous figure goes first, or two soldiers would stand in the same place.
    if (figure) {
        figure->stopAllActions();
        figure->removeFromParent();
    }
    figure = UiSprite("", kMid, at(kFigure), 0, this, kZFigure, true);
    if (!figure)
        return;
    figure->setName("figure");
    figure->runAction(engine::RepeatForever::create(engine::Animate::create(runAnimation.get())));
}

void UpgradeShop::createMaxAni(const std::string& heroId) {
    // The top level uses the same running figure as the others.
    createAni(heroId);
}

void UpgradeShop::startUpgrade() {
    // The balance is loaded afresh at payment, so the check and the deduction use the saved amount
    // and not the number on the counter.
    UserFile user = UserFile::load();
    const int gems = user.gems();
    if (gems < gemCost || !selectedFace) {
        noGemBox.show(true);
        return;
    }
    // The attempt is decided as it is paid for, and both are saved in one group.
    attemptSucceeds = shop::upgradeSucceeds(engine::random32(), successPercent);
    // Emptied so that a failed attempt does not keep the record of an earlier success.
    upgradedRecord.clear();
    SaveGroup attempt;
    user.setGems(gems - gemCost);
    attempt.add(user);
    if (attemptSucceeds) {
        upgradedRecord = shop::upgradedRecord(selectedFace->returnData());
        // The whole soldier file is loaded and one slot replaced, so the other slots are saved
        // with what they held. A failed attempt leaves this file out of the group and saves only
        // the gems.
        SoldierFile soldiers = SoldierFile::load();
        soldiers.setSlot(selectedSlot - 1, SoldierRecord::fromSoldierString(upgradedRecord));
        attempt.add(kSoldierFile, soldiers.values());
    }
    if (!attempt.commit()) {
        // Nothing was spent: the panel stays as it was.
        saveNotice.tell();
        return;
    }
    // The screen changes only from here on, after the commit, so a failed save has nothing to
    // undo.
    gemCounter->reCount();
    flurry_useGem("UPGRADE");
    show(upgradeButton, false);
    if (progressBar) {
        // upgradeTimer adds to the current scale, and the previous attempt left it at full, so the
        // bar has to start again from 0.
        progressBar->setScaleX(0.f);
        progressBar->setVisible(true);
    }
    upgrading = true;
    schedule([this](float dt) { upgradeTimer(dt); }, kBarStepKey);
}

void UpgradeShop::upgradeTimer(float) {
    // Each call adds 0.01 whatever time has passed, so the bar takes about 100 calls and its
    // duration depends on the frame rate.
    progressBar->setScaleX(progressBar->getScaleX() + kBarStep);
    if (progressBar->getScaleX() < 1.f)
        return;
    // The flag is cleared and the step cancelled in the call that fills the bar, so statUP runs
    // once for each attempt and the screen answers touches again.
    upgrading = false;
    progressBar->setVisible(false);
    unschedule(kBarStepKey);
    statUP();
}

void UpgradeShop::statUP() {
    // The soldier did not change, so its face, level and stats stay as they are; the button hidden
    // by startUpgrade returns for another try at the same cost and chance.
    if (!attemptSucceeds) {
        playEffect("upgradeFail");
        showResult("upgradeShop_upgrade_failed-hd.png");
        for (engine::Node* n :
             {static_cast<engine::Node*>(upgradeButton), static_cast<engine::Node*>(gemCostLabel),
              static_cast<engine::Node*>(chanceLabel)})
            show(n, true);
        return;
    }
    // The new face in the old one's place, still selected.
    if (selectedFace)
        selectedFace->removeFromParent();
    // Built from the same text that startUpgrade saved, so the file need not be read again. Both
    // pointers must move to the new face, since the touch handling goes through innFaces and the
    // next attempt through selectedFace.
    selectedFace = makeFace(selectedSlot, upgradedRecord);
    innFaces[selectedSlot - 1] = selectedFace;
    if (!selectedFace)
        return;
    selectedFace->pressIcon();
    const std::string heroId = selectedFace->getImgNum();
    playEffect(soldierCall(heroId));
    showResult("upgradeShop_upgrade_success-hd.png");
    // Comes after the face is replaced, because getGemCount reads the selected face: the panel
    // then offers the next level, with its button shown again, or reads "Max".
    showOffer(upgradedRecord);
    if (selectedFace->getLevel() >= shop::kMaxLevel)
        createMaxAni(heroId);
    if (!figure)
        return;
    figure->stopAllActions();
    // The callback holds its own reference, so the run animation stays alive for it even if
    // createAni replaces the member before the cheer ends. The endless run is started from a
    // callback because it never finishes and so cannot be a step of the sequence.
    engine::RefPtr<engine::Animation> run = runAnimation;
    figure->runAction(engine::Sequence::create(
        {engine::Repeat::create(engine::Animate::create(cheerAnimation.get()), kCheers),
         engine::CallFuncN::create([run](engine::Node* f) {
             f->runAction(engine::RepeatForever::create(engine::Animate::create(run.get())));
         })}));
}

void UpgradeShop::showResult(const char* file) {
    // The last result may still be on screen when the next attempt ends, as it stays for two
    // seconds; it is removed so that only one shows.
    if (resultSprite)
        resultSprite->removeFromParent();
    resultSprite = UiSprite(file, kMid, at(kResult), 0, this, kZResult, true);
    if (!resultSprite)
        return;
    resultSprite->setName("resultSprite");
    // A move to where it stands: the picture holds still for two seconds, then goes.
    engine::Sprite* shown = resultSprite;
    resultSprite->runAction(
        engine::Sequence::create({engine::EaseExponentialOut::create(engine::MoveTo::create(
                                      kResultSeconds, resultSprite->getPosition())),
                                  engine::CallFunc::create([this, shown] {
                                      // The member is cleared only if it still points to this
                                      // picture, so that a newer result is not forgotten and no
                                      // pointer to a removed sprite is kept.
                                      if (resultSprite == shown)
                                          resultSprite = nullptr;
                                      shown->removeFromParent();
                                  })}));
}
