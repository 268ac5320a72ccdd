// Message boxes: recorded as "messageBox"; headless prompts answer what the test asks for.

#include "engine/platform/Dialogs.h"

#include "platform_fixture.h"

namespace {

using engine::PlatformLog;
using DialogsTest = platform_test::PlatformCase;

// The answers a prompt got by the time askYesNo returned (the silent backend answers at once).
std::vector<bool> answersTo(const std::string& text, const std::string& title) {
    std::vector<bool> answers;
    engine::askYesNo(text, title, [&answers](bool yes) { answers.push_back(yes); });
    return answers;
}

TEST_F(DialogsTest, SilentBackendRecordsTextTitleAndAnswer) {
    engine::setDialogBackend(engine::makeSilentDialogBackend(true));
    engine::showMessageBox("Please input your name", "Vardelune");
    EXPECT_EQ(answersTo("Rate the game?", "Review"), std::vector<bool>{true});
    engine::setDialogBackend(engine::makeSilentDialogBackend(false));
    EXPECT_EQ(answersTo("Rate the game?", "Review"), std::vector<bool>{false});
    engine::setDialogBackend(nullptr);  // back to the default: silent, answering no
    EXPECT_EQ(answersTo("Quit?", ""), std::vector<bool>{false});
    EXPECT_FALSE(engine::isMessageBoxOpen());

    const auto calls = PlatformLog::find("messageBox");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "Please input your name");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Vardelune"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"Review", "yes"}));
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"Review", "no"}));
    EXPECT_EQ(calls[3].name, "Quit?");
}

}  // namespace
