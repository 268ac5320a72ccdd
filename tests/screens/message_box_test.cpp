// The game's own message box, as the window and the browser show it: over the real screens
// (the name entry's "Please input your name", the title's exit prompt, the menu's review box,
// the shop's failed purchase, the ranking's connection error, the long notice of an unreadable
// save), with pictures written into screens/ of the build folder for a person to look at. The
// box is centred, its text whole inside its face and its buttons on it; the game keeps stepping
// under it while it takes every touch, key and typed letter; Enter answers yes, Escape no, a
// click on a button what the button says; boxes come one at a time, in order.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/MessageBoxLayer.h"
#include "app/Navigation.h"
#include "bridge/Shell.h"
#include "data/PList.h"
#include "data/SaveFiles.h"
#include "data/SaveNotice.h"
#include "data/TitleLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/TextField.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "shop/ShopLayer.h"
#include "support/ScreenCheck.h"

namespace {

namespace fs = std::filesystem;

// The box's face (its cream inside the frame), on the canvas.
constexpr engine::Rect kFace{152, 132, 650, 362};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outDir());
        driver_ = std::make_unique<engine::Driver>(engine::DriverOptions{});
        ASSERT_TRUE(driver_->launch(app_));
        driver_->frames(1);
        engine::setDialogBackend(makeGameDialogBackend());
        setShell(std::make_unique<DesktopShell>());
    }
    void TearDown() override {
        setShell(nullptr);
        engine::setDialogBackend(nullptr);
        driver_.reset();
    }

    static std::string outDir() { return std::string(VARDELUNE_BINARY_DIR) + "/screens"; }

    void writePlayer(const std::string& name) {
        ASSERT_TRUE(SavePList(kUserFile, newplayer::user(name, "12_3_4_5")));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kItemFile, newplayer::items()));
        ASSERT_TRUE(SavePList(kOptionFile, newplayer::options()));
        ASSERT_TRUE(SavePList(kCompleteFile, newplayer::complete()));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
    }
    void waitForScreen(const std::string& layer) {
        for (int i = 0; i < 400 && driver_->stackClasses().back() != layer; ++i)
            driver_->frames(1);
        ASSERT_EQ(driver_->stackClasses().back(), layer);
        driver_->frames(2);
    }
    // The box shown now, or null.
    static MessageBoxLayer* box() {
        engine::Director* director = engine::Director::getInstance();
        if (!director->hasOverlayNodes())
            return nullptr;
        for (engine::Node* n : director->getOverlay()->getChildren())
            if (auto* b = dynamic_cast<MessageBoxLayer*>(n))
                return b;
        return nullptr;
    }
    // The box is centred on the canvas, shows `text` whole inside its face, and its buttons
    // stand on the face; then its picture is written.
    void expectWholeAndShoot(const std::string& text, const std::string& name) {
        MessageBoxLayer* b = box();
        ASSERT_NE(b, nullptr) << name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::isMessageBoxOpen());
        // The panel and its face: the face is the panel's cream, inside its frame.
        const engine::Rect panel = b->panel()->getBoundingBox();
        EXPECT_NEAR(panel.minX() + kFace.minX() - 140 + kFace.size.width / 2, 480, 4)
            << "the face is not centred";
        EXPECT_NEAR(panel.minY() + kFace.minY() - 110 + kFace.size.height / 2, 320, 8);
        EXPECT_GE(panel.minX(), 0);
        EXPECT_LE(panel.maxX(), 960);
        EXPECT_GE(panel.minY(), 0);
        EXPECT_LE(panel.maxY(), 640);
        engine::Label* label = b->textLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
        const engine::Rect shown = label->getBoundingBox();
        EXPECT_GE(shown.minX(), kFace.minX() + 20) << "the text runs off the left";
        EXPECT_LE(shown.maxX(), kFace.maxX() - 20) << "the text runs off the right";
        EXPECT_LE(shown.maxY(), kFace.maxY() - 8) << "the text runs off the top";
        EXPECT_GE(b->textSize(), 16.f) << "shrunk past reading";
        int buttons = 0;
        for (engine::Sprite* button : {b->okButton(), b->yesButton(), b->noButton()}) {
            if (!button)
                continue;
            ++buttons;
            const engine::Rect r = button->getBoundingBox();
            EXPECT_GE(r.minX(), kFace.minX());
            EXPECT_LE(r.maxX(), kFace.maxX());
            EXPECT_GE(r.minY(), kFace.minY());
            EXPECT_GE(shown.minY(), r.maxY()) << "the text runs into the buttons";
        }
        EXPECT_GE(buttons, 1);
        if (engine::Node* title = b->getChildByName("messageBoxTitle")) {
            EXPECT_GE(title->getBoundingBox().minY(), shown.maxY()) << "the title over the text";
        }
        // The screen under the box is covered in part on purpose: it is not held to the check.
        screencheck::Pause covered;
        ASSERT_TRUE(driver_->screenshot(outDir() + "/" + name + ".png"));
    }
    // The messageBox calls recorded so far.
    static std::vector<engine::PlatformCall> boxCalls() {
        return engine::PlatformLog::find("messageBox");
    }
    // Every 8th pixel of every 8th row of a frame drawn now.
    std::vector<engine::Color4B> frameNow() {
        driver_->drawFrame();
        std::vector<engine::Color4B> out;
        for (int y = 0; y < 640; y += 8)
            for (int x = 0; x < 960; x += 8)
                out.push_back(driver_->pixelAt(x, y));
        return out;
    }
    static int differing(const std::vector<engine::Color4B>& a,
                         const std::vector<engine::Color4B>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) >
                 24;
        return n;
    }
    // A touch on the canvas point, down and up on the same frame.
    void click(engine::Vec2 p) { driver_->tap(p.x, p.y); }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};

TEST_F(MessageBoxTest, TheNameEntryAsksForANameAndTakesNoTypingWhileItAsks) {
    waitForScreen("UserSelect");
    driver_->tap(480, 280);  // START with an empty name
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot("Please input your name", "msgbox_name"));
    ASSERT_NE(box()->okButton(), nullptr);
    EXPECT_EQ(box()->yesButton(), nullptr);
    // Modal: the typing goes nowhere, and START under the box cannot be pressed again.
    driver_->type("Kim");
    driver_->tap(480, 280);
    EXPECT_EQ(engine::TextField::focused()->getString(), "");
    EXPECT_EQ(boxCalls().size(), 1u);
    // Enter is OK; the field has the typing again.
    driver_->key(engine::KeyCode::ENTER);
    driver_->frames(1);
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(engine::isMessageBoxOpen());
    driver_->type("Kim");
    EXPECT_EQ(engine::TextField::focused()->getString(), "Kim");
    EXPECT_FALSE(driver_->hasFile(kUserFile));
}

TEST_F(MessageBoxTest, TheExitPromptAnswersNoToEscapeAndYesToItsButton) {
    writePlayer("Kim");
    driver_->runScene(TitleLayer::scene());
    waitForScreen("Title_Image");
    driver_->seconds(2);  // the title's soldiers run and its words fly in
    driver_->back();
    ASSERT_NO_FATAL_FAILURE(
        expectWholeAndShoot("Do you want to quit Vardelune?", "msgbox_exit_prompt"));
    ASSERT_NE(box()->yesButton(), nullptr);
    ASSERT_NE(box()->noButton(), nullptr);
    EXPECT_EQ(box()->okButton(), nullptr);
    // The title goes on moving under the box: the game steps and draws.
    const std::vector<engine::Color4B> before = frameNow();
    const uint64_t frame = driver_->frame();
    driver_->frames(30);
    EXPECT_EQ(driver_->frame(), frame + 30);
    EXPECT_GT(differing(before, frameNow()), 20) << "the title stood still under the box";
    ASSERT_NE(box(), nullptr) << "the box went by itself";
    // Escape is No: the game runs on, and a second Escape asks again.
    driver_->back();
    driver_->frames(1);
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    ASSERT_EQ(boxCalls().size(), 1u);
    EXPECT_EQ(boxCalls()[0].args, (std::vector<std::string>{"Vardelune", "no"}));
    driver_->back();
    ASSERT_NE(box(), nullptr);
    // A click beside the buttons does nothing; YES quits.
    click({480, 400});
    ASSERT_NE(box(), nullptr);
    const engine::Vec2 yes = box()->yesButton()->getPosition();
    click(yes);
    EXPECT_EQ(box(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    ASSERT_EQ(boxCalls().size(), 2u);
    EXPECT_EQ(boxCalls()[1].args, (std::vector<std::string>{"Vardelune", "yes"}));
}

TEST_F(MessageBoxTest, AKeyThatWentDownBeforeTheBoxDoesNotAnswerIt) {
    writePlayer("Kim");
    driver_->runScene(TitleLayer::scene());
    waitForScreen("Title_Image");
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The Enter that opened a box comes up after it: the box stays.
    engine::showMessageBox(kProgressNotSaved, "");
    events->dispatchKeyReleased(engine::KeyCode::ENTER);
    events->dispatchKeyReleased(engine::KeyCode::BACK);
    EXPECT_NE(box(), nullptr);
    // A press that slides off the button is no click.
    const engine::Vec2 ok = box()->okButton()->getPosition();
    driver_->down(ok.x, ok.y);
    driver_->move(480, 600);
    driver_->up(480, 600);
    driver_->frames(1);
    EXPECT_NE(box(), nullptr);
    click(ok);
    EXPECT_EQ(box(), nullptr);
}

TEST_F(MessageBoxTest, AFingerDownWhenTheBoxOpensIsTakenFromTheScreen) {
    writePlayer("Kim");
    driver_->runScene(TitleLayer::scene());
    waitForScreen("Title_Image");
    std::vector<std::string> heard;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [&](engine::Touch*, engine::Event*) { heard.push_back("ended"); };
    listener->onTouchCancelled = [&](engine::Touch*, engine::Event*) {
        heard.push_back("cancelled");
    };
    // Over the title, so that it is asked first.
    engine::Node* top = engine::Node::create();
    driver_->runningScene()->addChild(top, 100);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, top);
    driver_->down(400, 300);
    engine::showMessageBox(kProgressNotSaved, "");
    driver_->up(400, 300);
    EXPECT_EQ(heard, std::vector<std::string>{"cancelled"});
    ASSERT_NE(box(), nullptr);
}

TEST_F(MessageBoxTest, BoxesComeOneAtATimeInOrder) {
    writePlayer("Kim");
    driver_->runScene(TitleLayer::scene());
    waitForScreen("Title_Image");
    engine::showMessageBox("first", "");
    std::vector<bool> answers;
    engine::askYesNo("second", "", [&](bool yes) { answers.push_back(yes); });
    engine::showMessageBox("third", "");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->textLabel()->getString(), "first");
    driver_->key(engine::KeyCode::BACK);  // Escape closes a box without a question
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->textLabel()->getString(), "second");
    driver_->key(engine::KeyCode::ENTER);
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->textLabel()->getString(), "third");
    click(box()->okButton()->getPosition());
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(engine::isMessageBoxOpen());
}

TEST_F(MessageBoxTest, TheOtherBoxesOfTheGameFitTheirFace) {
    writePlayer("Kim");
    nav::openMainMenu();
    waitForScreen("MenuLayer");
    engine::showMessageBox("Please rate this game\nand write a review at PlayStore!", "Vardelune");
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot(
        "Please rate this game\nand write a review at PlayStore!", "msgbox_review"));
    driver_->key(engine::KeyCode::ENTER);
    engine::showMessageBox("플레이스토어에 Vardelune\n별점과 리뷰를 남겨주세요!", "Vardelune");
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot(
        "플레이스토어에 Vardelune\n별점과 리뷰를 남겨주세요!", "msgbox_review_kr"));
    driver_->key(engine::KeyCode::ENTER);

    engine::Director::getInstance()->replaceScene(ShopLayer::scene());
    driver_->frames(3);
    engine::showMessageBox(kShopNotSaved, "");
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot(kShopNotSaved, "msgbox_purchase"));
    driver_->key(engine::KeyCode::ENTER);

    engine::showMessageBox("Internet Connection Error", "");
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot("Internet Connection Error", "msgbox_error"));
    driver_->key(engine::KeyCode::ENTER);

    // The longest the game writes: an unreadable save, naming a deep folder.
    const std::string folder =
        "/home/a-player-with-a-long-name/.local/share/Vardelune/vardelune/and/deeper/still/";
    tellUnreadableSave(folder, "USER.plist", EACCES);
    const std::string notice = unreadableSaveNotice(folder);
    ASSERT_NE(notice.find(folder), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(expectWholeAndShoot(notice, "msgbox_unreadable_save"));
}

}  // namespace
