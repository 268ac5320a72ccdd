#pragma once
// A launched game in the headless driver on a fresh data folder, with a player's save files
// written by the test, the shop hub or the soldier shop pushed over the first scene, and short
// ways to touch and drag its nodes, read the files byte for byte and write screenshots into the
// build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "battle/CoinSprite.h"
#include "battle/FaceSprite.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"
#include "shop/FaceSprite_Shop.h"
#include "shop/SelectShop.h"
#include "shop/ShopLayer.h"

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { driver_.reset(); }

    // A new run on `dataDir` (empty: a fresh folder), launched, the first scene entered.
    void restart(const std::string& dataDir = "") {
        driver_.reset();
        engine::DriverOptions options;
        options.seed = 11;
        options.dataDir = dataDir;
        driver_ = std::make_unique<engine::Driver>(options);
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        SoundManager::sharedAudioPlayer()->stopAudio();
        engine::PlatformLog::clear();
    }

    // The files of a player with `coins` coins who has reached `topStage`, with the new
    // player's inn unless the test gives its own.
    static void writePlayer(int coins, const std::string& topStage = "1_1") {
        PArray user = newplayer::user("Kim", "12_3_4_5");
        user[1] = PValue(std::to_string(coins));
        user[2] = PValue(topStage);
        save(kUserFile, user);
        save(kSoldierFile, newplayer::soldiers());
        save(kItemFile, newplayer::items());
        save(kOptionFile, newplayer::options());
        save(kCompleteFile, newplayer::complete());
        save(kBossFile, newplayer::boss());
        save(kTutorialFile, {"1"});
    }
    static void save(const std::string& file, const PArray& values) {
        ASSERT_TRUE(SavePList(file, values)) << file;
    }
    static PArray load(const std::string& file) { return LoadPList(file); }
    static void setCoins(int coins) {
        PArray user = load(kUserFile);
        user[1] = PValue(std::to_string(coins));
        save(kUserFile, user);
    }
    static int coins() { return load(kUserFile)[1].asInt(); }
    // Slot 1..9 of SOLDIER.plist as its "/"-joined record.
    static std::string innRecord(int slot) {
        const PArray soldiers = load(kSoldierFile);
        std::string text;
        for (const PValue& f : soldiers[size_t(slot - 1)].items())
            text += (text.empty() ? "" : "/") + f.asString();
        return text;
    }
    static void setInnRecord(int slot, const std::string& record) {
        PArray soldiers = load(kSoldierFile);
        std::vector<PValue> fields;
        std::stringstream in(record);
        for (std::string f; std::getline(in, f, '/');)
            fields.emplace_back(f);
        soldiers[size_t(slot - 1)] = PValue::array(fields);
        save(kSoldierFile, soldiers);
    }
    // A stock list of five records.
    static void writeList(const std::string& name, const std::vector<std::string>& records) {
        save(name, PArray(records.begin(), records.end()));
    }
    static std::vector<std::string> list(const std::string& name) {
        std::vector<std::string> out;
        for (const PValue& v : load(name))
            out.push_back(v.asString());
        return out;
    }

    // Every file of the data folder, byte for byte.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> all;
        for (const std::string& name : driver_->files())
            all[name] = driver_->readFile(name);
        return all;
    }
    void restore(const std::map<std::string, std::string>& files) const {
        for (const std::string& name : driver_->files())
            std::filesystem::remove(driver_->dataDir() + name);
        for (const auto& [name, bytes] : files)
            std::ofstream(driver_->dataDir() + name, std::ios::binary) << bytes;
    }

    // Hands out `values` as the random numbers from now on (then starts over).
    static void script(std::vector<uint32_t> values) {
        engine::setRandomSource(engine::makeScriptedRandom(std::move(values)));
    }

    SelectShop* openHub() {
        engine::Director::getInstance()->pushScene(nav::shopHub());
        driver_->frames(1);
        return driver_->find<SelectShop>();
    }
    ShopLayer* openShop() {
        engine::Director::getInstance()->pushScene(nav::soldierShop());
        driver_->frames(1);
        return shop();
    }
    ShopLayer* shop() const { return top() == "ShopLayer" ? driver_->find<ShopLayer>() : nullptr; }

    std::string top() const {
        const auto stack = driver_->stackClasses();
        return stack.empty() ? std::string() : stack.back();
    }
    size_t sceneCount() const { return engine::Director::getInstance()->getSceneCount(); }

    // A point `inset` units inside the lower-left corner of a node placed by its lower left.
    static engine::Vec2 inside(const engine::Node* node, float inset = 20) {
        return node->getPosition() + engine::Vec2(inset, inset);
    }
    static engine::Vec2 middle(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapAt(engine::Vec2 p) { driver_->tap(p.x, p.y); }
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(middle(node));
    }
    // Finger down at `from`, moved in a few steps to `to`, lifted there; a frame after each.
    void drag(engine::Vec2 from, engine::Vec2 to, bool lift = true) {
        driver_->down(from.x, from.y);
        driver_->frames(1);
        for (int i = 1; i <= 4; ++i) {
            const engine::Vec2 p = from + (to - from) * (float(i) / 4.f);
            driver_->move(p.x, p.y);
            driver_->frames(1);
        }
        if (lift) {
            driver_->up(to.x, to.y);
            driver_->frames(1);
        }
    }
    // Drags stock slot k onto inn slot i.
    void hireDrag(int k, int i) { drag(inside(shop()->stockFace(k)), inside(shop()->innFace(i))); }
    // Drags inn slot i down into the stock area.
    void sellDrag(int i) { drag(inside(shop()->innFace(i)), {480, 120}); }

    static size_t count(const std::string& kind, const std::string& name = "") {
        const auto& calls = engine::PlatformLog::calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const engine::PlatformCall& c) {
            return c.kind == kind && (name.empty() || c.name == name);
        }));
    }
    static size_t effects(const std::string& name) { return count("effect", name + ".mp3"); }

    // Writes the frame as <build>/screens/<name>.png.
    std::string screenshot(const std::string& name) {
        const std::string dir = std::string(VARDELUNE_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(driver_->screenshot(path)) << path;
        return path;
    }

    static std::string pictureOf(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        return s ? s->getPictureName() : "<none>";
    }
    static std::string textOf(const engine::Node* node) {
        auto* l = dynamic_cast<const engine::Label*>(node);
        return l ? l->getString() : "<none>";
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};
