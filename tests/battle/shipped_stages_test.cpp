// Every stage file the game ships passes the battle's own stage check, holds the records the
// battle reads, and keeps the campaign's shape: ten levels a map, a boss (kind 2 or 4) on
// level 10 and nowhere before it, every speed and hit point a battle can finish.

#include <gtest/gtest.h>

#include <string>

#include "battle/StageData.h"
#include "engine/platform/FileUtils.h"

namespace {

class ShippedStages : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        files->setSearchPaths({std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data"});
        files->purgeCachedEntries();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    // Every group of every wave of a record.
    static std::vector<stage::Group> groupsOf(const PValue& record) {
        std::vector<stage::Group> all, groups;
        std::string fault;
        for (const PValue& wave : record.items()[3].items()) {
            EXPECT_TRUE(stage::parseWaveSpec(wave.items()[1].asString(), groups, fault)) << fault;
            all.insert(all.end(), groups.begin(), groups.end());
        }
        return all;
    }
    static bool isBoss(const stage::Group& g) {
        return g.type.rfind("2_", 0) == 0 || g.type.rfind("4_", 0) == 0;
    }

    std::vector<std::string> savedPaths_;
};

TEST_F(ShippedStages, EveryCampaignMapHasTenLevelsEndingWithItsBoss) {
    for (int map = 1; map <= 15; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        std::string fault;
        const PArray file = stage::load(stage::fileName(map, 1), 9, fault);
        ASSERT_EQ(fault, "");
        ASSERT_EQ(file.size(), 10u);
        for (size_t level = 0; level < file.size(); ++level) {
            SCOPED_TRACE("level " + std::to_string(level + 1));
            bool boss = false;
            for (const stage::Group& g : groupsOf(file[level]))
                boss |= isBoss(g);
            EXPECT_EQ(boss, level == 9);
            EXPECT_GE(file[level].items()[0].asInt(), 1) << "every level pays a reward";
        }
    }
}

TEST_F(ShippedStages, EveryChallengeModeIsOneRecordThatLasts) {
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        std::string fault;
        const PArray file = stage::load(stage::fileName(0, mode), 0, fault);
        ASSERT_EQ(fault, "");
        ASSERT_GE(file.size(), 1u);
        // The waves go on past three minutes, so the score keeps separating players.
        const auto& waves = file[0].items()[3].items();
        EXPECT_GE(waves.back().items()[0].asInt(), 180);
    }
}

}  // namespace
