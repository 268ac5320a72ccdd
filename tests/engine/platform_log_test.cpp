// The platform call log: the frame of each call and the JSON lines the headless `log` writes.

#include "engine/platform/PlatformLog.h"

#include "engine/core/Scene.h"
#include "engine/platform/JsonText.h"
#include "platform_fixture.h"

namespace {

using engine::PlatformLog;
using platform_test::PlatformCase;

using PlatformLogTest = PlatformCase;

// The first call comes before any scene runs and carries frame 0. Two calls to stepFrame() then
// bring the count to 2, which the second call must carry. The test needs an empty log and a fresh
// frame count from the fixture.
TEST_F(PlatformLogTest, RecordsTheFrameOfEachCall) {
    PlatformLog::record("music", "main.mp3", {"loop"});
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    director->stepFrame();
    director->stepFrame();
    PlatformLog::record("effect", "fire.mp3");
    ASSERT_EQ(PlatformLog::calls().size(), 2u);
    EXPECT_EQ(PlatformLog::calls()[0].frame, 0u);
    EXPECT_EQ(PlatformLog::calls()[1].frame, director->getFrameCount());
    EXPECT_EQ(PlatformLog::calls()[1].frame, 2u);
}

// The whole text is compared, so the field order, the space after each colon and comma, and the
// newline after the last object too are all part of the format. A call recorded without arguments
// still writes an empty "args" list.
TEST_F(PlatformLogTest, WritesOneJsonObjectPerLineInTheFixedFieldOrder) {
    PlatformLog::record("music", "main.mp3", {"loop", "0.7"});
    PlatformLog::record("bridge", "show_banner_Game");
    EXPECT_EQ(PlatformLog::toJsonLines(),
              "{\"frame\": 0, \"kind\": \"music\", \"name\": \"main.mp3\", \"args\": [\"loop\", "
              "\"0.7\"]}\n"
              "{\"frame\": 0, \"kind\": \"bridge\", \"name\": \"show_banner_Game\", \"args\": "
              "[]}\n");
}

TEST_F(PlatformLogTest, EscapesTextSoEveryLineParses) {
    PlatformLog::record("messageBox", "say \"hi\"\\\n", {"tab\there", std::string("\x01", 1)});
    EXPECT_EQ(PlatformLog::toJsonLines(),
              "{\"frame\": 0, \"kind\": \"messageBox\", \"name\": \"say \\\"hi\\\"\\\\\\n\", "
              "\"args\": [\"tab\\there\", \"\\u0001\"]}\n");
}

TEST(JsonText, KeepsUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(engine::jsonQuote("용사"), "\"용사\"");
    // The literal is split because a hex escape takes every hex digit after it, and "b" is one.
    EXPECT_EQ(engine::jsonQuote("a\xff"
                                "b"),
              "\"a\\ufffdb\"");
    EXPECT_EQ(engine::jsonQuote("\xe2\x82"), "\"\\ufffd\\ufffd\"");  // cut-off sequence
    EXPECT_EQ(engine::jsonNumber(0.5f), "0.5");
    // Negative zero loses its sign.
    EXPECT_EQ(engine::jsonNumber(-0.f), "0");
    EXPECT_EQ(engine::jsonNumber(960.f), "960");
}

TEST_F(PlatformLogTest, FindsCallsByKindAndName) {
    PlatformLog::record("effect", "fire.mp3");
    PlatformLog::record("music", "main.mp3");
    PlatformLog::record("effect", "btnClick.mp3");
    EXPECT_EQ(PlatformLog::find("effect").size(), 2u);
    // Given a name as well as a kind, find() narrows two effects to one.
    ASSERT_EQ(PlatformLog::find("effect", "btnClick.mp3").size(), 1u);
    EXPECT_TRUE(PlatformLog::find("http").empty());
    PlatformLog::clear();
    EXPECT_TRUE(PlatformLog::calls().empty());
}

// A call made while recording is off is dropped, not held back: after recording resumes, the sole
// entry is the later one.
TEST_F(PlatformLogTest, RecordsNothingWhileRecordingIsOff) {
    PlatformLog::setRecording(false);
    PlatformLog::record("effect", "fire.mp3");
    PlatformLog::setRecording(true);
    PlatformLog::record("effect", "getCoin.mp3");
    ASSERT_EQ(PlatformLog::calls().size(), 1u);
    EXPECT_EQ(PlatformLog::calls()[0].name, "getCoin.mp3");
}

}  // namespace
