// Headless scripts: parsing, with "line N: ..." for the first malformed line, and running.

#include "engine/driver/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"

namespace {

using engine::parseScript;
using engine::ScriptCommand;
using engine::ScriptError;

// A parse error adds a test failure naming the script line and gives back an empty list, so the
// calling test carries on. A test that indexes the result should therefore assert its size first.
std::vector<ScriptCommand> parsed(const std::string& text) {
    auto result = parseScript(text);
    if (auto* e = std::get_if<ScriptError>(&result)) {
        ADD_FAILURE() << "line " << e->line << ": " << e->what;
        return {};
    }
    return std::get<std::vector<ScriptCommand>>(result);
}

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    const auto cmds = parsed(
        "# a comment\n"
        "\n"
        "frames 3\n"
        "seconds 0.5   # half a second\n"
        "down 10 20\n"
        "move 10.5 -3\n"
        "up 11 21\n"
        "tap 480 320\r\n"
        "back\n"
        "type 김 #1 player\n"
        "background\n"
        "foreground\n"
        "screenshot out/shot one.png\n"
        "dump scene.json\n"
        "log calls.jsonl\n");
    // The text has 15 lines, and the comment and the blank line yield no command, which leaves 13.
    // This is an ASSERT because the indexes below would read past the end of a shorter list.
    ASSERT_EQ(cmds.size(), 13u);
    EXPECT_EQ(cmds[0].verb, "frames");
    EXPECT_EQ(cmds[0].number, 3);
    EXPECT_EQ(cmds[0].line, 3);
    // The trailing comment on this line is cut off before the number is read. 0.5 has an exact
    // binary form, so plain equality is enough.
    EXPECT_EQ(cmds[1].number, 0.5);
    EXPECT_EQ(cmds[3].verb, "move");
    EXPECT_FLOAT_EQ(cmds[3].x, 10.5f);
    EXPECT_FLOAT_EQ(cmds[3].y, -3.f);
    EXPECT_EQ(cmds[5].verb, "tap");
    // The tap line ends in \r\n. A number with anything after it is refused, as "2y" is below, so
    // a y of 320 shows that the carriage return was dropped first.
    EXPECT_FLOAT_EQ(cmds[5].y, 320.f);
    EXPECT_EQ(cmds[7].text, "김 #1 player");  // typed text is taken as it stands
    // A file name may hold spaces: everything after the verb is one name, not two arguments.
    EXPECT_EQ(cmds[10].text, "out/shot one.png");
    EXPECT_EQ(cmds[12].verb, "log");
    EXPECT_EQ(cmds[12].line, 15);
}

TEST(ScriptParse, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    // The literal is split in two on purpose. A hex escape takes in every hex digit that follows
    // it, so in one literal the f of "frames" would become part of \xBF.
    const auto cmds = parsed(
        "\xEF\xBB\xBF"
        "frames 2\n");
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].verb, "frames");
    EXPECT_EQ(cmds[0].number, 2);
}

TEST(ScriptParse, ReportsTheFirstMalformedLine) {
    struct Case {
        std::string script;
        int line;
        std::string what;
    } cases[] = {
        {"jump 3", 1, "unknown command 'jump'"},
        {"frames", 1, "frames takes 1 argument, got 0"},
        {"frames 1 2", 1, "frames takes 1 argument, got 2"},
        {"frames -1", 1, "frames needs a number of at least 0, got '-1'"},
        {"frames 1.5", 1, "frames needs a whole number, got '1.5'"},
        {"frames ten", 1, "frames needs a number of at least 0, got 'ten'"},
        {"frames 99999999999", 1, "frames 99999999999 is too long a run"},
        // A whole number, written as one: no exponent, sign or point, whatever it amounts to.
        {"frames 1e3", 1, "frames needs a whole number in plain digits, got '1e3'"},
        {"frames +5", 1, "frames needs a number of at least 0, got '+5'"},
        {"frames 5.", 1, "frames needs a whole number in plain digits, got '5.'"},
        {"frames 2.0", 1, "frames needs a whole number in plain digits, got '2.0'"},
        {"seconds nan", 1, "seconds needs a number of at least 0, got 'nan'"},
        {"frames 1\n\ntap 1", 3, "tap takes 2 arguments, got 1"},
        {"down x 2", 1, "down needs a number for X, got 'x'"},
        {"up 1 2y", 1, "up needs a number for Y, got '2y'"},
        {"tap 1e39 2", 1, "tap needs a number for X, got '1e39'"},  // past the float range
        {"move 1 -1e39", 1, "move needs a number for Y, got '-1e39'"},
        {"back now", 1, "back takes 0 arguments, got 1"},
        {"key", 1, "key takes 1 argument, got 0"},
        {"key space p", 1, "key takes 1 argument, got 2"},
        {"key Escape", 1,
         "key needs one of back, enter, space, p, left, right, up, down, got 'Escape'"},
        {"type", 1, "type needs the text to type"},
        {"screenshot   # no file", 1, "screenshot needs a file name"},
        {"# ok\nframes 1\nFRAMES 1", 3, "unknown command 'FRAMES'"},
        // A line of megabytes is quoted by its first 64 bytes, cut where a character begins.
        {std::string(5'000'000, 'x'), 1, "unknown command '" + std::string(64, 'x') + "...'"},
        {"frames " + std::string(200, '9'), 1,
         "frames " + std::string(64, '9') + "... is too long a run"},
        {"tap 1 " + std::string(63, 'y') + "\xED\x95\x9C", 1,
         "tap needs a number for Y, got '" + std::string(63, 'y') + "...'"},
    };
    for (const Case& c : cases) {
        auto result = parseScript(c.script);
        auto* e = std::get_if<ScriptError>(&result);
        ASSERT_NE(e, nullptr) << c.script;
        EXPECT_EQ(e->line, c.line) << c.script;
        EXPECT_EQ(e->what, c.what) << c.script;
    }
}

// A full-canvas layer that notes every touch it gets, in canvas coordinates.
class TouchLog {
public:
    // The handlers keep a pointer to this object, so it has to stay alive and in place for as long
    // as events can reach the node's listeners.
    explicit TouchLog(engine::Node* node) {
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            note("down", t);
            // Claims the touch. A listener that returns false here gets no move or up for it, and
            // those entries would be absent from the log.
            return true;
        };
        l->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("move", t); };
        l->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("up", t); };
        engine::Director::getInstance()
            ->getEventDispatcher()
            ->addEventListenerWithSceneGraphPriority(l, node);
        auto* k = engine::EventListenerKeyboard::create();
        k->onKeyPressed = [this](engine::KeyCode c, engine::Event*) {
            entries.push_back("press " + std::to_string(int(c)));
        };
        k->onKeyReleased = [this](engine::KeyCode c, engine::Event*) {
            entries.push_back("release " + std::to_string(int(c)));
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            ->addEventListenerWithSceneGraphPriority(k, node);
    }
    // The stream prints whole floats without decimals, so a touch at 10, 20 during frame 1 reads
    // "down 10 20 @1". The frame count is read at delivery, which shows between which frames the
    // script sent the touch. Key entries carry no frame.
    void note(const char* what, engine::Touch* t) {
        std::ostringstream s;
        s << what << " " << t->getLocation().x << " " << t->getLocation().y << " @"
          << engine::Director::getInstance()->getFrameCount();
        entries.push_back(s.str());
    }
    std::vector<std::string> entries;
};

TEST(ScriptRun, DrivesTouchesKeysAndFramesInDesignCoordinates) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    driver.runScene(scene);
    TouchLog log(layer);
    // The first three touches follow one frame, so they are stamped @1. Half a second is 30 frames
    // at 60 a second, which puts both halves of the tap at @31.
    const auto cmds = parsed(
        "frames 1\n"
        "down 10 20\nmove 30 40\nup 50 600\n"
        "seconds 0.5\n"
        "tap 480 320\n"
        "back\n"
        "key back\nkey enter\nkey space\nkey p\nkey left\nkey right\nkey up\nkey down\n");
    auto result = engine::runScript(driver, cmds);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
    // The points come back as the script wrote them, y included: "up 50 600" is logged with 600.
    // Points handed straight to the dispatcher have their y turned over instead.
    std::vector<std::string> want = {"down 10 20 @1", "move 30 40 @1", "up 50 600 @1",
                                     "down 480 320 @31", "up 480 320 @31"};
    // Code 6 comes twice because "back" and "key back" both send it. The rest follow the script's
    // order from enter (35) to down (29), each as a press and then its release.
    for (int code : {6, 6, 35, 59, 139, 26, 27, 28, 29}) {
        want.push_back("press " + std::to_string(code));
        want.push_back("release " + std::to_string(code));
    }
    EXPECT_EQ(log.entries, want);
    // One more than the 31 stamped on the tap's release, so exactly one further frame is stepped
    // after it.
    EXPECT_EQ(driver.frame(), 32u);
}

TEST(ScriptRun, WritesDumpAndLogFilesAndFailsOnUnwritablePaths) {
    engine::Driver driver;
    driver.runScene(engine::Scene::create());
    // The directory ends in a slash, so file names can be joined straight on.
    const std::string dir = driver.dataDir();
    const auto cmds = parsed("frames 1\ndump " + dir + "scene.json\nlog " + dir +
                             "calls.jsonl\nscreenshot " + dir + "shot.png\n");
    // A run that succeeds holds std::monostate, while a failing one holds the ScriptError of the
    // command that stopped it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(engine::runScript(driver, cmds)));
    EXPECT_TRUE(driver.hasFile("scene.json"));
    EXPECT_TRUE(driver.hasFile("calls.jsonl"));
    EXPECT_TRUE(driver.hasFile("shot.png"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the rest of the dump open.
    EXPECT_EQ(driver.readFile("scene.json").rfind("{\"stack\": [\"Scene\"], \"nodes\": [", 0), 0u);

    // A screenshot that cannot be written stops the run like a dump, even where only the
    // final flush fails.
    const auto full = parsed("frames 1\nscreenshot /dev/full\n");
    // Keeps anything printed about the expected failure out of the test output. Only one capture
    // can be open at a time, so it is ended before the next begins.
    testing::internal::CaptureStderr();
    auto fullResult = engine::runScript(driver, full);
    testing::internal::GetCapturedStderr();
    auto* fullError = std::get_if<ScriptError>(&fullResult);
    ASSERT_NE(fullError, nullptr);
    EXPECT_EQ(fullError->line, 2);
    EXPECT_EQ(fullError->what, "cannot write the screenshot /dev/full");
    // The directory part is 17 characters long, so the 64 quoted in the error are that part and 47
    // z's, followed by "...".
    const std::string longName = "/nonexistent-dir/" + std::string(100'000, 'z') + ".png";
    testing::internal::CaptureStderr();
    auto longResult = engine::runScript(driver, parsed("screenshot " + longName + "\n"));
    testing::internal::GetCapturedStderr();
    ASSERT_NE(std::get_if<ScriptError>(&longResult), nullptr);
    EXPECT_EQ(std::get<ScriptError>(longResult).what,
              "cannot write the screenshot " + longName.substr(0, 64) + "...");

    const auto bad = parsed("frames 1\ndump /nonexistent-dir/x.json\n");
    auto result = engine::runScript(driver, bad);
    auto* e = std::get_if<ScriptError>(&result);
    ASSERT_NE(e, nullptr);
    // The error carries the command's line in the script, counted from 1, and not its index, which
    // is 1 here.
    EXPECT_EQ(e->line, 2);
    EXPECT_EQ(e->what, "cannot write /nonexistent-dir/x.json");
}

}  // namespace
