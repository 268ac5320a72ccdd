// Stage files: the shipped ones are playable to their end, and each kind of fault is named.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/StageData.h"
#include "engine/platform/FileUtils.h"

namespace {

// Gives each test a fresh temporary directory and lists it before the shipped stage folder in the
// search paths, so a bare file name reaches both shipped files and those made by writeStage. The
// search paths found at the start are kept and put back afterwards.
class StageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        // mkdtemp writes the real name over the six X characters in place, so the pattern has to
        // be a writable string of its own. dir_ takes the name once the call has succeeded.
        std::string pattern = (std::filesystem::temp_directory_path() / "vd_stage_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        files->setSearchPaths({dir_, std::string(VARDELUNE_SOURCE_DIR) + "/assets/stage_data"});
        files->purgeCachedEntries();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // With an error_code argument remove_all reports a failure instead of throwing, so a
        // directory that cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Writes a stage file whose top-level array holds the given XML records.
    void writeStage(const std::string& name, const std::string& records) {
        // The stream is flushed and closed when it goes out of scope, which is before the caller
        // can load the file.
        std::ofstream out(dir_ + "/" + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
            << records << "</array>\n</plist>\n";
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    std::string dir_;
    std::vector<std::string> savedPaths_;
};

// Nothing is escaped, so the text must not contain an ampersand or an angle bracket.
std::string s(const std::string& text) {
    return "<string>" + text + "</string>";
}
std::string wave(const std::string& time, const std::string& spec) {
    return "<array>" + s(time) + s(spec) + "</array>";
}
// Puts the four fields in the order the tests rely on: reward, enemyCount, preview types, waves.
// The last two arguments are elements already wrapped by s() and wave(), simply joined together.
std::string record(const std::string& reward, const std::string& count, const std::string& previews,
                   const std::string& waves) {
    return "<array>" + s(reward) + s(count) + "<array>" + previews + "</array><array>" + waves +
           "</array></array>\n";
}

TEST(StageFileName, CampaignAndChallenge) {
    // A first number other than 0 names the file and the second is ignored, so (3, 7) gives
    // level3. At 0 the second number is used with two digits, so (0, 2) gives level02.
    EXPECT_EQ(stage::fileName(3, 7), "level3.plist");
    EXPECT_EQ(stage::fileName(0, 2), "level02.plist");
    EXPECT_EQ(stage::fileName(15, 10), "level15.plist");
}

TEST(WaveSpec, GroupsInOrder) {
    std::vector<stage::Group> groups;
    std::string fault;
    // A slash separates groups and commas separate the four fields: type, count, speed, hit
    // points. The underscore belongs to the type, so the first group is type 1_1 with 3 enemies.
    ASSERT_TRUE(stage::parseWaveSpec("1_1,3,40,10/3_5,2,35,8", groups, fault)) << fault;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].type, "1_1");
    EXPECT_EQ(groups[0].count, 3);
    EXPECT_EQ(groups[0].speed, 40);
    EXPECT_EQ(groups[0].hitPoints, 10);
    EXPECT_EQ(groups[1].type, "3_5");
    EXPECT_EQ(groups[1].count, 2);
}

TEST_F(StageFileTest, ShippedFilesArePlayable) {
    std::string fault;
    const PArray campaign = stage::load("level1.plist", 9, fault);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(campaign.size(), 10u);
    // Level 10 brings a boss (kind 2 or 4).
    const PValue& waves = campaign[9].items()[3];
    // rfind with position 0 matches at the start of the text only, so a type such as 12_1 would
    // not pass for kind 2.
    bool boss = false;
    for (const PValue& w : waves.items()) {
        std::vector<stage::Group> groups;
        ASSERT_TRUE(stage::parseWaveSpec(w.items()[1].asString(), groups, fault));
        for (const auto& g : groups)
            boss |= g.type.rfind("2_", 0) == 0 || g.type.rfind("4_", 0) == 0;
    }
    EXPECT_TRUE(boss);
    const PArray challenge = stage::load("level01.plist", 0, fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(challenge.size(), 1u);
}

// Each row is meant to break one rule; load must then return an empty array and a message that
// contains the row's text.
TEST_F(StageFileTest, FaultsAreNamed) {
    // One wave of two enemies at time 2, which is why the rows that use it pass enemyCount 2
    // unless the count itself is the fault.
    const std::string good = wave("2", "1_1,2,20,10");
    struct Case {
        const char* what;
        std::string records;
        // Counts from 0 while the messages count from 1: index 3 is reported as stage record 4.
        // The last row asks for index 0 and still fails on record 2, so load checks records beyond
        // the one asked for.
        size_t recordIndex;
        const char* fault;  // a part of the message
    };
    const Case cases[] = {
        {"missing file", "", 0, "not found"},
        {"empty array", "", 0, "empty"},
        {"three fields", "<array>" + s("10") + s("2") + "<array>" + s("1_1") + "</array></array>",
         0, "four fields"},
        {"record missing", record("10", "2", s("1_1"), good), 3, "no stage record 4"},
        {"reward not a number", record("ten", "2", s("1_1"), good), 0, "reward"},
        {"enemyCount not a number", record("10", "x", s("1_1"), good), 0, "enemyCount"},
        {"enemyCount too big", record("10", "5", s("1_1"), good), 0,
         "enemyCount 5 does not match the 2"},
        {"enemyCount too small", record("10", "1", s("1_1"), good), 0, "does not match"},
        {"no preview types", record("10", "2", "", good), 0, "previewTypes"},
        {"preview type garbled", record("10", "2", s("11"), good), 0, "preview type"},
        {"no waves", record("10", "2", s("1_1"), ""), 0, "waves"},
        {"wave group of three fields", record("10", "2", s("1_1"), wave("2", "1_1,2,20")), 0,
         "four fields"},
        {"wave count not a number", record("10", "2", s("1_1"), wave("2", "1_1,two,20,10")), 0,
         "not a whole number"},
        {"enemy type garbled", record("10", "2", s("1_1"), wave("2", "boss,2,20,10")), 0,
         "enemy type"},
        // Nothing draws such enemies: invisible and of no size, they still cost lives.
        {"enemy kind the battle cannot draw",
         record("10", "2", s("1_1"), wave("2", "999_999,2,18,10")), 0,
         "enemy type \"999_999\" has kind 999; the battle draws kinds 1 to 4"},
        {"enemy kind 0", record("10", "2", s("1_1"), wave("2", "0_1,2,18,10")), 0, "has kind 0"},
        {"enemy kind 5", record("10", "2", s("1_1"), wave("2", "5_1,2,18,10")), 0, "has kind 5"},
        {"preview kind the battle cannot draw", record("10", "2", s("7_1"), good), 0,
         "preview type \"7_1\" has kind 7"},
        {"speed 0", record("10", "2", s("1_1"), wave("2", "1_1,2,0,10")), 0, "1 or more"},
        {"wave time 0", record("10", "2", s("1_1"), wave("0", "1_1,2,20,10")), 0,
         "time 0 is not after 0"},
        {"times not increasing",
         record("10", "4", s("1_1"), wave("5", "1_1,2,20,10") + wave("5", "1_1,2,20,10")), 0,
         "time 5 is not after 5"},
        {"a later record broken",
         record("10", "2", s("1_1"), good) + record("10", "3", s("1_1"), good), 0,
         "record 2: enemyCount 3"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own name, starting at level90. The number also advances for the
        // missing file, whose name is never written.
        const std::string name = "level" + std::to_string(90 + n++) + ".plist";
        if (std::string(c.what) != "missing file")
            writeStage(name, c.records);
        std::string fault;
        const PArray file = stage::load(name, c.recordIndex, fault);
        EXPECT_TRUE(file.empty()) << c.what;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": got \"" << fault << "\"";
    }
}

}  // namespace
