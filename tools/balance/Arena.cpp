/*
 * Plays whole battles without a person at the controls and reports how they went. An Arena
 * launches the game on a driver, over a scratch folder or a given data folder, and keeps an empty
 * scene at the bottom of the stack. load puts a set of save files on disk, play fights one stage
 * through simulated touches and frame steps, and save reads the files back. The game keeps its
 * progress in those files, so battles run one after another carry it along unless load is called
 * between them.
 */
#include "Arena.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "BattleProbe.h"
#include "app/Util2.h"
#include "battle/EnemySprite.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "campaign/GameEnd.h"
#include "data/SaveFiles.h"
#include "data/SoldierFile.h"
#include "data/UserFile.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"

namespace balance {

using P = GameLayerProbe;

namespace {

// Saves are flushed to disk one by one; a folder in memory keeps thousands of battles quick.
std::string makeScratch() {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec))
        base = std::filesystem::temp_directory_path(ec);
    std::string pattern = (base / "vd_balance_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the path of the new
    // folder. An empty string reports failure.
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

constexpr float kStartX = 850, kStartY = 110;

}  // namespace

// Scores a soldier as power per unit of round-trip time. Power 60 gives 60 / 350 = 0.17 at walk
// 100, but 60 / 550 = 0.11 at walk 50. Records with too few fields or a leading "0" score nothing,
// and those with values above the limits count as power 1 and walk 1.
double soldierValue(const std::string& soldierString) {
    const std::vector<std::string> f = Util2::split(soldierString, "/", true);
    if (f.size() < 8 || f[0] == "0")
        return 0;
    int power = str2int(f[2]), walk = str2int(f[3]);
    if (walk > 180 || power > 180 || str2int(f[5]) > 9)
        power = walk = 1;
    // A round trip: jump, aim and flight, then the walk back from the middle of the field.
    return double(power) / (150.0 + 20000.0 / std::max(walk, 1));
}

// Builds the starting files in memory; they reach the disk when Arena::load is given this state.
SaveState SaveState::newPlayer() {
    SaveState s;
    s.files[kUserFile] = newplayer::user("Bot", "1_2_3_4");
    s.files[kSoldierFile] = newplayer::soldiers();
    s.files[kItemFile] = newplayer::items();
    PArray options = newplayer::options();
    options[0] = "off";
    options[1] = "off";
    s.files[kOptionFile] = options;
    s.files[kCompleteFile] = newplayer::complete();
    s.files[kBossFile] = newplayer::boss();
    s.files[kTutorialFile] = PArray{"1"};
    return s;
}

Arena::Arena(const std::string& stageDir, const std::string& dataDir) {
    // scratch_ stays empty when the caller names a folder, and so the destructor deletes nothing
    // of the caller's.
    scratch_ = dataDir.empty() ? makeScratch() : std::string();
    engine::DriverOptions options;
    options.dataDir = dataDir.empty() ? scratch_ : dataDir;
    options.seed = 1;
    driver_ = std::make_unique<engine::Driver>(options);
    if (!driver_->launch(app_))
        return;
    driver_->frames(1);
    // Nothing but the battles: an empty scene stays at the bottom of the stack.
    driver_->runScene(engine::Scene::create());
    if (!stageDir.empty()) {
        // The cache is purged after the path is added, so that files already looked up during
        // launch can be found again in the stage folder.
        engine::FileUtils::getInstance()->addSearchPath(stageDir, true);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    driver_->frames(1);
    engine::PlatformLog::setRecording(false);
    ready_ = true;
}

Arena::~Arena() {
    // The driver goes first because the game it runs uses the folder that is removed next.
    driver_.reset();
    if (!scratch_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
}

// Makes the folder match the state: save files the state lacks are deleted before the others are
// written. Otherwise a file left by an earlier battle would leak into the next one.
void Arena::load(const SaveState& state) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".plist" && !state.files.count(entry.path().filename()))
            std::filesystem::remove(entry.path(), ec);
    for (const auto& [name, values] : state.files)
        SavePList(name, values);
}

SaveState Arena::save() const {
    SaveState s;
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".plist") {
            const std::string name = entry.path().filename();
            s.files[name] = LoadPList(name);
        }
    return s;
}

void Arena::backToBase() {
    auto* director = engine::Director::getInstance();
    if (director->isPaused())
        director->resume();
    // Scenes are popped one at a time with a frame after each, so the director can finish one
    // change before the next. The base scene is never popped.
    while (director->getSceneCount() > 1) {
        director->popScene();
        driver_->frames(1);
    }
    driver_->frames(1);
}

// Runs one battle from pushing its scene to returning to the base scene. A refused stage returns
// early with refused set; otherwise the outcome is read from the layer after the fight, and the
// earnings from the save files.
BattleOutcome Arena::play(const std::string& stage, uint64_t seed, BotKind kind, int frameLimit,
                          const std::function<void(GameLayer&)>& everyFrame) {
    BattleOutcome out;
    out.played = true;
    engine::PlatformLog::clear();
    // The seed is set before the scene is created, so that random draws made during its setup also
    // repeat for the same seed.
    engine::setRandomSource(engine::makeSeededRandom(seed));
    const UserFile before = UserFile::load();

    auto* director = engine::Director::getInstance();
    director->pushScene(GameLayer::sceneForStage(stage));
    driver_->frames(1);
    auto* layer = dynamic_cast<GameLayer*>(
        director->getRunningScene() ? director->getRunningScene()->getChildByName("GameLayer")
                                    : nullptr);
    if (!layer || P::stageRefused(*layer)) {
        out.refused = true;
        backToBase();
        return out;
    }
    // This reference keeps the layer alive to the end of the function, even if its scene goes away
    // first.
    engine::RefPtr<GameLayer> keep = layer;
    GameLayer& g = *layer;
    // Waits for the inn to open, for at most 600 frames, then carries on either way.
    for (int i = 0; i < 600 && !(P::innPanel(g) && P::innPanel(g)->isVisible()); ++i)
        driver_->frames(1);

    // The squad: the five most useful soldiers of the inn, dragged out of their faces.
    const SoldierFile soldiers = SoldierFile::load();
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < SoldierFile::kSlots; ++i) {
        const SoldierRecord r = soldiers.slot(i);
        if (!r.isEmpty())
            order.push_back({soldierValue(r.toSoldierString()), i});
    }
    // The stable sort keeps equal soldiers in slot order, so the same save gives the same choice.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t n = 0; n < order.size() && n < 5; ++n) {
        FaceSprite* face = P::innFaces(g)[size_t(order[n].second)];
        if (!face)
            continue;
        // The drag is split into press, move and release with a frame after each, so the game sees
        // three separate steps.
        const engine::Vec2 p = face->getPosition() + engine::Vec2(20, 20);
        driver_->down(p.x, p.y);
        driver_->frames(1);
        driver_->move(600, 300);
        driver_->frames(1);
        driver_->up(600, 300);
        driver_->frames(1);
    }
    // Counts the soldiers the game accepted, which can be fewer than the number dragged.
    out.squadSize = int(P::squad(g).size());
    driver_->down(kStartX, kStartY);
    driver_->up(kStartX, kStartY);
    driver_->frames(1);
    for (int i = 0; i < 600 && !P::heroSeated(g) && P::started(g); ++i)
        driver_->frames(1);

    // The bot gets a seed of its own, so its choices do not mirror the game's draws. Seed 1
    // becomes 2654435778.
    Bot bot(*driver_, g, kind, seed * 2654435761u + 17);
    // The frames stepped bound the fight too: a battle left paused would never reach the limit.
    for (int stepped = 0; P::battleState(g) == GameLayer::kPlaying &&
                          P::waveClock(g) < frameLimit && P::started(g) && stepped < 2 * frameLimit;
         ++stepped) {
        if (everyFrame)
            everyFrame(g);
        bot.step();
        driver_->frames(1);
        for (const auto& e : P::enemies(g))
            if (e->getState() != "die") {
                // Measures how far left an enemy has come: x = 1000 gives 0 and x = 250 gives
                // 0.75, or 2.25 for a boss. The highest value of the fight is kept.
                const float across = std::clamp(1.f - e->getPositionX() / 1000.f, 0.f, 1.f);
                out.threat = std::max(out.threat, across * (e->isBoss() ? 3.f : 1.f));
            }
    }
    // Still playing after the loop means that a limit ended the fight, or that the battle was no
    // longer marked as started.
    out.timedOut = P::battleState(g) == GameLayer::kPlaying;
    out.won = P::battleState(g) == GameLayer::kWon;
    out.lives = P::lives(g);
    out.frames = P::waveClock(g);
    out.combos = P::comboTotal(g);
    // 30 combos and a wave clock of 1000 score 2030.
    out.score = out.combos + 2 * out.frames;
    out.shots = bot.shots();
    for (int m = 1; m <= 3; ++m)
        out.magic[m] = bot.magicUsed(m);
    out.botSeconds = bot.thinkingSeconds();

    if (!out.timedOut) {
        // The result panel: its main button credits what is still counting up and leaves.
        driver_->frames(1);
        engine::Scene* top = director->getRunningScene();
        auto* panel = top ? dynamic_cast<GameEnd*>(top->getChildByName("GameEnd")) : nullptr;
        engine::Node* main = panel ? panel->getChildByName("mainBtn") : nullptr;
        if (main) {
            const engine::Vec2 p = main->getPosition() + engine::Vec2(10, 10);
            driver_->down(p.x, p.y);
            driver_->up(p.x, p.y);
            driver_->frames(1);
        }
    }
    backToBase();
    // Read after the result panel has been pressed and the scenes popped, so coins credited on
    // leaving are counted.
    const UserFile after = UserFile::load();
    out.coinsEarned = after.coins() - before.coins();
    out.gemsEarned = after.gems() - before.gems();
    return out;
}

}  // namespace balance
