// A stage file that cannot be played: the player is told, the log names the file and the
// fault, and the battle's scene goes away.

#include "gamelayer_fixture.h"

namespace {

using StageRefusalTest = BattleTest;

TEST_F(StageRefusalTest, BrokenOrMissingFilesReturnToTheOpener) {
    struct Case {
        const char* stage;
        const char* file;      // written first, when not empty
        std::string contents;  // records
        const char* fault;
    };
    const Case cases[] = {
        {"16_1", "", "", "level16.plist: stage file not found"},
        {"14_1", "level14.plist", record(5, "1_1", 1, "1_1,2,20,10"),
         "level14.plist: record 1: enemyCount 5 does not match the 2"},
        {"14_1", "level14.plist", record(2, "1_1", 1, "1_1;2;20;10"),
         "level14.plist: record 1: wave 1: wave group"},
        {"14_1", "level14.plist", "<array><string>5</string></array>",
         "level14.plist: record 1: the stage record does not have four fields"},
        {"14_3", "level14.plist", record(2, "1_1", 1, "1_1,2,20,10"),
         "level14.plist: no stage record 3"},
        {"nonsense", "", "", "is not a stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage + std::string(" ") + c.fault);
        SetUp();
        if (*c.file)
            writeStage(c.file, c.contents);
        const size_t scenes = sceneCount();
        testing::internal::CaptureStderr();
        open(c.stage);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        const auto boxes = engine::PlatformLog::find("messageBox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(P::stageRefused(b()));
        // Nothing opens over it meanwhile: neither the back key nor a return from the
        // background.
        driver_->back();
        driver_->background();
        driver_->foreground();
        driver_->frames(20);
        EXPECT_EQ(sceneCount(), scenes);  // back on the screen below
        EXPECT_EQ(g_pGameLayer, nullptr);
        TearDown();
    }
}

}  // namespace
