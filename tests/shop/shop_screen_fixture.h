#pragma once
// A launched game in the headless driver with a player's save files, and a shop pushed over
// the first scene the way the hub opens it (the hub's pop and push leave the shop right above
// the splash).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/FaceSprite.h"
#include "battle/GameLayer.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "data/SaveNotice.h"
#include "data/fault_ops.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

// What the next battle shows of the shops: its stocks, its cannon and its inn.
struct GameLayerProbe {
    static int shoeCount(GameLayer& g) { return g.shoeCount; }
    static int lightCount(GameLayer& g) { return g.lightCount; }
    static int iceCount(GameLayer& g) { return g.iceCount; }
    static int cannonType(GameLayer& g) { return g.cannonType; }
    static engine::Sprite* cannon(GameLayer& g) { return g.cannon; }
    static FaceSprite* innFace(GameLayer& g, int slot) { return g.innFaces[size_t(slot - 1)]; }
};

// The ways a purchase's save fails: every write fails (a full disk), the folder takes no
// change (read-only), or the rename of the group's second file fails once the first file was
// renamed, so that the first is put back.
enum class SaveFault { FullDisk, ReadOnly, SecondRename };

inline const char* faultName(SaveFault fault) {
    switch (fault) {
        case SaveFault::FullDisk:
            return "full disk";
        case SaveFault::ReadOnly:
            return "read-only folder";
        case SaveFault::SecondRename:
            return "second rename fails";
    }
    return "?";
}

// Installs the fault for its lifetime.
class FaultyFolder {
public:
    explicit FaultyFolder(SaveFault fault) {
        secondRename_.failing = Call::Rename;
        secondRename_.nth = 3;  // the intent's, the first file's, the second file's
        FileOps* ops = &full_;
        if (fault == SaveFault::ReadOnly)
            ops = &readOnly_;
        else if (fault == SaveFault::SecondRename)
            ops = &secondRename_;
        setFileOps(ops);
    }
    ~FaultyFolder() { setFileOps(nullptr); }
    FaultyFolder(const FaultyFolder&) = delete;
    FaultyFolder& operator=(const FaultyFolder&) = delete;

private:
    FullDisk full_;
    ReadOnlyOps readOnly_;
    FaultyOps secondRename_;
};

constexpr SaveFault kSaveFaults[] = {SaveFault::FullDisk, SaveFault::ReadOnly,
                                     SaveFault::SecondRename};

class ShopScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DriverOptions options;
        options.seed = 7;
        driver_.reset();  // a case that starts over tears the old run down first
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        save(kUserFile, user(0, 0));
        save(kSoldierFile, newplayer::soldiers());
        save(kItemFile, newplayer::items());
        save(kOptionFile, newplayer::options());
        save(kCompleteFile, newplayer::complete());
        save(kBossFile, newplayer::boss());
    }
    void TearDown() override {
        setFileOps(nullptr);
        driver_.reset();
    }

    static PArray user(int coins, int gems) {
        PArray u = newplayer::user("Kim", "12_3_4_5");
        u[1] = PValue(std::to_string(coins));
        u[4] = PValue(std::to_string(gems));
        return u;
    }
    static void save(const std::string& file, const PArray& values) {
        ASSERT_TRUE(SavePList(file, values)) << file;
    }
    static std::string field(const std::string& file, size_t index) {
        const PArray values = LoadPList(file);
        return index < values.size() ? values[index].asString() : "<missing>";
    }
    static int coins() { return str2int(field(kUserFile, 1)); }
    static int gems() { return str2int(field(kUserFile, 4)); }
    std::string raw(const std::string& file) const { return driver_->readFile(file); }

    // Pushes a shop over the first scene and lets it enter.
    void open(engine::Scene* (*shop)()) {
        engine::Director::getInstance()->pushScene(shop());
        driver_->frames(1);
    }
    // The class of the screen on top.
    std::string topClass() const {
        const auto classes = driver_->stackClasses();
        return classes.empty() ? "" : classes.back();
    }
    // The class of the screen a destination builds (the hub, the battle, ...), so that a test
    // names where a screen leaves to, not what stands there today.
    static std::string classOf(engine::Scene* (*destination)()) {
        engine::RefPtr<engine::Scene> scene = destination();
        const auto& children = scene->getChildren();
        return children.empty() ? "" : children.front()->className();
    }

    template <class T = engine::Node>
    T* node(const std::string& name) const {
        return dynamic_cast<T*>(driver_->findByName(name));
    }
    bool shown(const std::string& name) const {
        engine::Node* n = node(name);
        return n && n->isVisible();
    }
    std::string text(const std::string& name) const {
        auto* l = node<engine::Label>(name);
        return l ? l->getString() : "<none>";
    }
    std::string picture(const std::string& name) const {
        auto* s = node<engine::Sprite>(name);
        return s ? s->getPictureName() : "<none>";
    }
    // A touch inside a node anchored at its lower left, `inset` units in from that corner.
    void tapNode(const std::string& name, float inset = 10.f) {
        engine::Node* n = node(name);
        ASSERT_NE(n, nullptr) << name;
        const engine::Vec2 p = n->getPosition() + engine::Vec2(inset, inset);
        driver_->tap(p.x, p.y);
    }

    static size_t count(const std::string& kind, const std::string& name) {
        return engine::PlatformLog::find(kind, name).size();
    }
    static size_t notices() { return count("messageBox", kProgressNotSaved); }
    // The analytics events sent, by their name ("USE_GOLD_SHOE").
    static size_t analytics(const std::string& event) {
        size_t n = 0;
        for (const auto& call : engine::PlatformLog::find("bridge", "sendFlurryEvent"))
            n += !call.args.empty() && call.args[0] == event;
        return n;
    }

    // Pushes the battle of map 1, level 1 over the shop and lets it enter.
    GameLayer* openBattle() {
        engine::Director::getInstance()->pushScene(nav::battle(1, 1));
        driver_->frames(1);
        return driver_->find<GameLayer>();
    }

    // Runs `body` in a child process that is killed just before the rename of `file` onto its
    // name; answers whether it was.
    static bool killedBeforeRenameOf(const std::string& file, const std::function<void()>& body) {
        static std::string stopAt;
        stopAt = " " + file;
        return killedInChild([&body] {
            SteppedOps ops;
            ops.killWhen = [](const SteppedOps::Step& s) {
                return s.call == Call::Rename && s.what.ends_with(stopAt);
            };
            setFileOps(&ops);
            body();
        });
    }
    // The next start: a group cut short is finished or undone.
    static void startAgain() {
        testing::internal::CaptureStderr();
        CleanStaleSaveFiles();
        testing::internal::GetCapturedStderr();
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};
