// The upgrade shop through the headless driver: the panel of a selected soldier, attempts that
// succeed and fail by a scripted random number, the no-gem box, the bar that blocks touches and
// the back key, "Max" at level 9, and the attempt's save under a kill and a full disk.

#include "shop/UpgradeShop.h"

#include "battle/CoinSprite.h"
#include "battle/FaceSprite.h"
#include "data/SaveGroup.h"
#include "data/SoldierFile.h"
#include "shop_screen_fixture.h"

struct UpgradeShopProbe {
    static bool upgrading(UpgradeShop& s) { return s.upgrading; }
    static int selectedSlot(UpgradeShop& s) { return s.selectedSlot; }
    static FaceSprite* face(UpgradeShop& s, int slot) { return s.innFaces[slot - 1]; }
    static engine::Sprite* figure(UpgradeShop& s) { return s.figure; }
};
using P = UpgradeShopProbe;

namespace {

// Soldier records by slot (1..9); the other slots of the file stay the new player's.
PArray soldiersWith(std::initializer_list<std::pair<int, const char*>> slots) {
    PArray values = newplayer::soldiers();
    for (const auto& [slot, record] : slots)
        values[size_t(slot - 1)] = SoldierRecord::fromSoldierString(record).toPValue();
    return values;
}

class UpgradeShopTest : public ShopScreenTest {
protected:
    UpgradeShop& shop() {
        auto* s = driver_->find<UpgradeShop>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Opens the shop with `gemCount` gems and these soldiers, the next random number `r`.
    void openWith(int gemCount, std::initializer_list<std::pair<int, const char*>> slots,
                  uint32_t r = 0) {
        save(kUserFile, user(0, gemCount));
        save(kSoldierFile, soldiersWith(slots));
        open(nav::upgradeShop);
        engine::setRandomSource(engine::makeScriptedRandom({r}));
        engine::PlatformLog::clear();
    }
    void select(int slot) { tapNode(format_string("face%d", slot), 20.f); }
    void pressUpgrade() { tapNode("upgradeButton", 20.f); }
    // Frames until the bar is full and the outcome shows; answers how many it took.
    int untilOutcome() {
        int frames = 1;  // the tap's own frame already moved the bar
        while (P::upgrading(shop()) && frames < 400) {
            driver_->frames(1);
            ++frames;
        }
        return frames;
    }
    std::string slotRecord(int slot) {
        return SoldierFile::load().slot(slot - 1).toSoldierString();
    }
    // The row of the figure's sheet its frame comes from: 0 running, 200 cheering.
    float figureRow() {
        engine::Sprite* f = P::figure(shop());
        return f ? f->getTextureRect().origin.y : -1.f;
    }
};

TEST_F(UpgradeShopTest, ALevelOneSoldierAlwaysSucceedsAndThePanelOffersTheNextLevel) {
    openWith(10, {{1, "1_1/40/12/45/500/1/0/1"}}, 99);
    select(1);
    EXPECT_EQ(P::selectedSlot(shop()), 1);
    EXPECT_EQ(P::face(shop(), 1)->getPicture()->getOpacity(), 110);
    EXPECT_TRUE(shown("caption"));
    EXPECT_EQ(text("levelLabel"), "Lv.2");
    EXPECT_EQ(text("statALabel"), "40");
    EXPECT_EQ(text("statBLabel"), "45");
    EXPECT_EQ(text("gainALabel"), "+1");
    EXPECT_EQ(text("gainBLabel"), "+1");
    EXPECT_EQ(text("gemCostLabel"), "2");
    EXPECT_EQ(text("chanceLabel"), "success 100%");
    EXPECT_EQ(picture("figure"), "man_1_1_texture-hd.png");

    pressUpgrade();
    // Paid at once, and the outcome with it: the gems and the raised soldier are on disk.
    EXPECT_EQ(gems(), 8);
    EXPECT_EQ(node<CoinSprite>("gemCounter")->getCoin(), 8);
    EXPECT_EQ(P::upgrading(shop()), true);
    EXPECT_FALSE(shown("upgradeButton"));
    EXPECT_TRUE(shown("progressBar"));
    EXPECT_EQ(analytics("USE_GEM_UPGRADE"), 1u);
    EXPECT_EQ(slotRecord(1), "1_1/41/12/46/500/2/0/1");
    EXPECT_EQ(text("levelLabel"), "Lv.2");  // the screen shows it only when the bar is full

    untilOutcome();
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_EQ(text("levelLabel"), "Lv.3");
    EXPECT_EQ(text("statALabel"), "41");
    EXPECT_EQ(text("statBLabel"), "46");
    EXPECT_EQ(text("chanceLabel"), "success 80%");
    EXPECT_EQ(text("gemCostLabel"), "2");
    EXPECT_TRUE(shown("upgradeButton"));
    EXPECT_EQ(P::face(shop(), 1)->returnData(), "1_1/41/12/46/500/2/0/1");
    EXPECT_EQ(P::face(shop(), 1)->getPicture()->getOpacity(), 110);  // still selected
    EXPECT_EQ(picture("resultSprite"), "upgradeShop_upgrade_success-hd.png");
    EXPECT_EQ(count("effect", "select1.mp3"), 1u);
    EXPECT_EQ(count("effect", "upgradeFail.mp3"), 0u);

    // The picture shows for two seconds, then goes.
    driver_->seconds(1.9);
    EXPECT_NE(node("resultSprite"), nullptr);
    driver_->seconds(0.2);
    EXPECT_EQ(node("resultSprite"), nullptr);
}

TEST_F(UpgradeShopTest, TheNextBattlesInnShowsTheRaisedSoldier) {
    openWith(10, {{1, "1_1/40/12/45/500/1/0/1"}}, 0);
    select(1);
    pressUpgrade();
    untilOutcome();
    GameLayer* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 600 && !GameLayerProbe::innFace(*battle, 1); ++i)
        driver_->frames(1);
    FaceSprite* face = GameLayerProbe::innFace(*battle, 1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->returnData(), "1_1/41/12/46/500/2/0/1");
}

TEST_F(UpgradeShopTest, ALevelEightAttemptFailsOrSucceedsByTheRandomNumber) {
    const struct {
        uint32_t r;
        bool succeeds;
    } cases[] = {{10, false}, {99, false}, {9, true}, {1000000009, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        SetUp();
        openWith(20, {{4, "7_1/70/10/70/7000/8/0/1"}}, c.r);
        const std::string before = raw(kSoldierFile);
        select(4);
        EXPECT_EQ(text("chanceLabel"), "success 10%");
        EXPECT_EQ(text("gemCostLabel"), "7");
        EXPECT_EQ(text("gainALabel"), "+3");
        EXPECT_EQ(text("gainBLabel"), "+4");
        pressUpgrade();
        untilOutcome();
        EXPECT_EQ(gems(), 13);  // spent either way
        if (!c.succeeds) {
            EXPECT_EQ(raw(kSoldierFile), before);
            EXPECT_EQ(picture("resultSprite"), "upgradeShop_upgrade_failed-hd.png");
            EXPECT_EQ(count("effect", "upgradeFail.mp3"), 1u);
            EXPECT_EQ(text("levelLabel"), "Lv.9");
            EXPECT_TRUE(shown("upgradeButton"));
            EXPECT_TRUE(shown("chanceLabel"));
            EXPECT_TRUE(shown("gemCostLabel"));
            continue;
        }
        EXPECT_EQ(slotRecord(4), "7_1/73/10/74/7000/9/0/1");
        EXPECT_EQ(picture("resultSprite"), "upgradeShop_upgrade_success-hd.png");
        EXPECT_EQ(count("effect", "select7.mp3"), 1u);
        EXPECT_EQ(text("levelLabel"), "Max");
        EXPECT_EQ(text("statALabel"), "73");
        EXPECT_EQ(text("statBLabel"), "74");
        for (const char* hidden : {"upgradeButton", "gainALabel", "gainBLabel", "gemCostLabel",
                                   "chanceLabel", "gemPicture"})
            EXPECT_FALSE(shown(hidden)) << hidden;
        // The figure cheers twice (three frames of 0.2 s each time), then runs again.
        EXPECT_EQ(figureRow(), 200.f);
        driver_->seconds(1.1);
        EXPECT_EQ(figureRow(), 200.f);
        driver_->seconds(0.2);
        EXPECT_EQ(figureRow(), 0.f);
        // A touch on where the button was does nothing more.
        pressUpgrade();
        EXPECT_FALSE(P::upgrading(shop()));
        EXPECT_EQ(gems(), 13);
    }
}

TEST_F(UpgradeShopTest, ASoldierAtLevelNineShowsMaxAndOffersNoAttempt) {
    openWith(100, {{2, "17_1/90/10/90/10000/9/0/1"}});
    select(2);
    EXPECT_EQ(text("levelLabel"), "Max");
    EXPECT_TRUE(shown("levelLabel"));
    EXPECT_TRUE(shown("statALabel"));
    EXPECT_FALSE(shown("upgradeButton"));
    EXPECT_FALSE(shown("gemPicture"));
    EXPECT_EQ(picture("figure"), "man_17_1_texture-hd.png");
    pressUpgrade();
    EXPECT_FALSE(P::upgrading(shop()));
    EXPECT_EQ(gems(), 100);
}

TEST_F(UpgradeShopTest, WithoutEnoughGemsTheNoGemBoxOpensAndNothingIsSpent) {
    openWith(1, {{1, "1_1/40/12/45/500/1/0/1"}});
    const std::string soldiers = raw(kSoldierFile);
    const std::string user = raw(kUserFile);
    select(1);
    pressUpgrade();
    EXPECT_TRUE(shown("noGemBox"));
    EXPECT_TRUE(shown("noGemOk"));
    EXPECT_FALSE(P::upgrading(shop()));
    EXPECT_EQ(raw(kUserFile), user);
    EXPECT_EQ(raw(kSoldierFile), soldiers);
    // The box holds the back button and the faces until it is closed...
    tapNode("backButton");
    select(2);
    EXPECT_EQ(topClass(), "UpgradeShop");
    EXPECT_EQ(P::selectedSlot(shop()), 1);
    // ...by its OK button or the back key, which leave the shop open.
    tapNode("noGemOk");
    EXPECT_FALSE(shown("noGemBox"));
    EXPECT_EQ(count("effect", "btnClick.mp3"), 1u);
    pressUpgrade();
    EXPECT_TRUE(shown("noGemBox"));
    driver_->back();
    driver_->frames(1);
    EXPECT_FALSE(shown("noGemOk"));
    EXPECT_EQ(topClass(), "UpgradeShop");
    EXPECT_EQ(gems(), 1);
}

TEST_F(UpgradeShopTest, TheBarTakesAboutAHundredFramesAndBlocksTouchesAndTheBackKey) {
    openWith(10, {{1, "1_1/40/12/45/500/1/0/1"}, {2, "2_1/50/5/30/500/1/0/1"}}, 99);
    select(1);
    const uint64_t start = driver_->frame();
    pressUpgrade();
    // Until the bar is nearly full: the back button, the back key, another face and the
    // upgrade button's place, again and again.
    while (driver_->frame() - start < 95) {
        tapNode("backButton");
        driver_->back();
        select(2);
        pressUpgrade();
        driver_->frames(6);
    }
    ASSERT_TRUE(P::upgrading(shop()));
    EXPECT_EQ(topClass(), "UpgradeShop");
    EXPECT_EQ(P::selectedSlot(shop()), 1);
    EXPECT_EQ(gems(), 8);  // paid once
    while (P::upgrading(shop()) && driver_->frame() - start < 200)
        driver_->frames(1);
    const uint64_t bar = driver_->frame() - start;
    EXPECT_GE(bar, 99u);
    EXPECT_LE(bar, 102u);
    EXPECT_EQ(slotRecord(1), "1_1/41/12/46/500/2/0/1");
    EXPECT_EQ(slotRecord(2), "2_1/50/5/30/500/1/0/1");
    std::printf("the bar filled in %llu frames\n", static_cast<unsigned long long>(bar));
    // Once it is full the back key leaves for the hub.
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(topClass(), classOf(nav::shopHub));
}

TEST_F(UpgradeShopTest, SelectingAnotherSoldierReleasesTheFirstAndEmptySlotsDoNothing) {
    openWith(10, {{1, "1_1/40/12/45/500/1/0/1"}, {2, "2_1/50/5/30/500/1/0/1"}});
    select(1);
    select(2);
    EXPECT_EQ(P::face(shop(), 1)->getPicture()->getOpacity(), 255);
    EXPECT_EQ(P::face(shop(), 2)->getPicture()->getOpacity(), 110);
    EXPECT_EQ(P::selectedSlot(shop()), 2);
    EXPECT_EQ(picture("figure"), "man_2_1_texture-hd.png");
    select(4);  // open and empty
    select(9);  // locked
    EXPECT_EQ(P::selectedSlot(shop()), 2);
    EXPECT_EQ(P::face(shop(), 2)->getPicture()->getOpacity(), 110);
}

TEST_F(UpgradeShopTest, TheInnFacesFillTheGridFromTheSoldierFile) {
    open(nav::upgradeShop);
    const float xs[] = {54, 210, 366};
    const float ys[] = {360, 202, 44};
    for (int slot = 1; slot <= 9; ++slot) {
        FaceSprite* face = P::face(shop(), slot);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getPosition().x, xs[(slot - 1) % 3]) << slot;
        EXPECT_EQ(face->getPosition().y, ys[(slot - 1) / 3]) << slot;
        EXPECT_EQ(face->isIN(), slot <= 3) << slot;
    }
    EXPECT_EQ(P::face(shop(), 4)->getPicture()->getPictureName(), "face_icon-hd.png");
    EXPECT_EQ(P::face(shop(), 5)->getPicture()->getPictureName(), "shop_lockslot-hd.png");
    EXPECT_FALSE(shown("caption"));
    EXPECT_FALSE(shown("upgradeButton"));
    EXPECT_EQ(count("music", "main.mp3"), 1u);
    // Back leaves for a new hub.
    tapNode("backButton");
    EXPECT_EQ(topClass(), classOf(nav::shopHub));
    EXPECT_EQ(driver_->stackClasses().size(), 2u);
}

TEST_F(UpgradeShopTest, AnAttemptKilledBetweenItsFilesIsWholeAtTheNextStart) {
    // Killed before the group's intent is in place, or between the renames of its two files.
    const struct {
        const char* renameOf;
        bool paid;
    } cases[] = {{kSaveGroupIntent, false}, {kUserFile, true}, {kSoldierFile, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renameOf);
        SetUp();
        save(kUserFile, user(0, 10));
        save(kSoldierFile, soldiersWith({{1, "1_1/40/12/45/500/1/0/1"}}));
        ASSERT_TRUE(killedBeforeRenameOf(c.renameOf, [this] {
            open(nav::upgradeShop);
            engine::setRandomSource(engine::makeScriptedRandom({0}));
            select(1);
            pressUpgrade();
        }));
        startAgain();
        // Paid and raised, or neither: never one without the other.
        EXPECT_EQ(gems(), c.paid ? 8 : 10);
        EXPECT_EQ(slotRecord(1), c.paid ? "1_1/41/12/46/500/2/0/1" : "1_1/40/12/45/500/1/0/1");
        EXPECT_FALSE(driver_->hasFile(kSaveGroupIntent));
        // And the shop shows what the disk holds.
        open(nav::upgradeShop);
        select(1);
        EXPECT_EQ(text("levelLabel"), c.paid ? "Lv.3" : "Lv.2");
    }
}

TEST_F(UpgradeShopTest, AnAttemptThatCannotBeSavedSpendsNothingAndIsToldOnce) {
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(faultName(fault));
        SetUp();
        openWith(10, {{1, "1_1/40/12/45/500/1/0/1"}}, 0);
        const std::string soldiers = raw(kSoldierFile);
        const std::string userFile = raw(kUserFile);
        select(1);
        {
            FaultyFolder folder(fault);
            testing::internal::CaptureStderr();
            pressUpgrade();
            if (fault != SaveFault::SecondRename) {  // that one fails only once
                engine::setRandomSource(engine::makeScriptedRandom({0}));
                pressUpgrade();
            }
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(notices(), 1u);  // once for the screen, however many saves failed
        EXPECT_EQ(raw(kUserFile), userFile);
        EXPECT_EQ(raw(kSoldierFile), soldiers);
        EXPECT_FALSE(driver_->hasFile(kSaveGroupIntent));
        // Nothing on screen says otherwise: no bar, the button still there, the gems as they
        // were.
        EXPECT_FALSE(P::upgrading(shop()));
        EXPECT_FALSE(shown("progressBar"));
        EXPECT_TRUE(shown("upgradeButton"));
        EXPECT_EQ(node<CoinSprite>("gemCounter")->getCoin(), 10);
        EXPECT_EQ(analytics("USE_GEM_UPGRADE"), 0u);
        // With room again the same button works.
        engine::setRandomSource(engine::makeScriptedRandom({0}));
        pressUpgrade();
        untilOutcome();
        EXPECT_EQ(gems(), 8);
        EXPECT_EQ(slotRecord(1), "1_1/41/12/46/500/2/0/1");
    }
}

}  // namespace
