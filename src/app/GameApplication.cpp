#include "app/GameApplication.h"

#include <vector>

#include "app/AppGlobals.h"
#include "app/AppHooks.h"
#include "app/Util2.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"

namespace {

struct Resolution {
    int width, height;
    const char* name;
};

// Only the widths are read: they are the thresholds of the device class.
constexpr Resolution kResolutions[5] = {
    {960, 640, "iphone"},   {1024, 768, "ipad"},       {1136, 640, "iphonehd"},
    {2048, 1536, "ipadhd"}, {2208, 1242, "iphonehhd"},
};

// The game's outline font and the other bundled one that text falls back to.
constexpr char kOutlineFont[] = "NotoSansKR-Medium.otf";
constexpr char kFallbackFont[] = "NanumGothic.ttf";

constexpr std::array<const char*, 36> kSearchDirectories = {
    "assets",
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
    "assets/village/comment",
};

}  // namespace

GameApplication::GameApplication(SceneFactory firstScene, ShellSettings settings)
    : firstScene_(firstScene), settings_(std::move(settings)) {}

int GameApplication::deviceClassForWidth(int w) {
    // Tested from the top; the class numbers are not in width order (1136 gives 2, 1024 gives 3).
    if (w >= kResolutions[4].width)
        return 5;
    if (w >= kResolutions[3].width)
        return 4;
    if (w >= kResolutions[2].width)
        return 2;
    if (w >= kResolutions[1].width)
        return 3;
    if (w >= kResolutions[0].width)
        return 1;
    return 0;
}

const std::array<const char*, 36>& GameApplication::searchDirectories() {
    return kSearchDirectories;
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // 1. The shell made the view; attach it (no view is created here).
    engine::View* view = director->getView();
    director->setView(view);
    // 2. Device class from the frame width.
    if (view)
        g_nIOSDeviceType = deviceClassForWidth(static_cast<int>(view->getFrameSize().width));
    // 3. Design canvas, stretched to the frame in both directions (exact fit).
    director->setDesignResolutionSize(g_fBaseImageWidth, g_fBaseImageHeight);
    // Seen only where a screen leaves the canvas open: the title's window behind its running
    // soldiers, in the tone of the title's sky at that height.
    director->setClearColor({198, 190, 163, 255});
    // 4. Fixed so that the game is deterministic: every frame is one logic step of 1/60 s.
    director->setAnimationInterval(1.0 / 60);
    // 5.
    Util2::setDefinition();
    // 6.
    engine::FileUtils::getInstance()->setSearchPaths(
        std::vector<std::string>(kSearchDirectories.begin(), kSearchDirectories.end()));
    // The second bundled font, so that a damaged or missing font never leaves text undrawn.
    engine::Label::setFallbackFonts({kOutlineFont, kFallbackFont});
    // 7.
    if (firstScene_)
        director->runWithScene(firstScene_());
    return true;
}

namespace {

// The battle on top of the stack, when it is the one the battle global holds.
ResumableBattle* runningBattle() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running)
        return nullptr;
    auto* battle = dynamic_cast<ResumableBattle*>(running->getChildByName("GameLayer"));
    return battle && battle->isHeldAsCurrentBattle() ? battle : nullptr;
}

}  // namespace

void GameApplication::applicationDidEnterBackground() {
    if (g_bEnterBackground)
        return;
    engine::Director* director = engine::Director::getInstance();
    if (director->getView()) {
        if (pauseBattleAtOnce_)
            if (ResumableBattle* battle = runningBattle())
                battle->pauseAtOnce();
        director->pause();
        director->stopAnimation();
        engine::Audio::getInstance()->pauseBackgroundMusic();
        engine::Audio::getInstance()->pauseAllEffects();
    }
    g_bEnterBackground = true;
}

void GameApplication::applicationWillEnterForeground() {
    g_bEnterBackground = false;
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView())
        return;
    if (ResumableBattle* battle = runningBattle())
        battle->resumeGame(1);
    director->resume();
    director->startAnimation();
    engine::Audio::getInstance()->resumeBackgroundMusic();
    engine::Audio::getInstance()->resumeAllEffects();
}
