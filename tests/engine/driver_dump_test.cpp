// The scene dump: the stack's layer classes and one object per node in drawing order with the
// fixed set of fields.

#include "engine/driver/SceneDump.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "support/ScreenCheck.h"

namespace {

class Panel final : public engine::Layer {
public:
    static Panel* create() { return engine::makeAutoreleased<Panel>(); }
    // Differs from the plain Layer name, so the last case can tell this layer's entry in the stack
    // list.
    const char* className() const override { return "GameEnd"; }
};

// The lines of the "nodes" array, one node a line.
std::vector<std::string> nodeLines(const std::string& json) {
    std::vector<std::string> out;
    size_t pos = 0;
    // The stack list contains no such opening, so the search passes over it and stops only at
    // nodes.
    while ((pos = json.find("{\"path\"", pos)) != std::string::npos) {
        // Cutting at the first closing brace works because node objects are flat and no name or
        // text in these cases contains a brace.
        const size_t end = json.find('}', pos);
        out.push_back(json.substr(pos, end - pos + 1));
        pos = end;
    }
    return out;
}

TEST(SceneDump, ListsEveryFieldOfANode) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    // The quotes in the name have to come out escaped in the dump.
    node->setName("hero \"one\"");
    node->setTag(12);
    // One fraction and one whole number: 100.5 keeps its decimal, while -20 is written without
    // one.
    node->setPosition(100.5f, -20.f);
    node->setAnchorPoint({0.5f, 1.f});
    node->setContentSize({64.f, 32.f});
    node->setRotation(45.f);
    node->setScale(-1.f, 0.5f);
    node->setOpacity(128);
    // A hidden node is still listed, with visible set to false.
    node->setVisible(false);
    scene->addChild(node, 3);
    driver.runScene(scene);
    driver.frames(1);

    // Compares the whole text, so field order, spacing and the final newline are fixed as well.
    // The scene has no line of its own, paths count from its children, and fields that do not
    // apply to a plain node appear as empty strings.
    EXPECT_EQ(driver.dumpJson(),
              "{\"stack\": [\"Node\"], \"nodes\": [\n"
              "  {\"path\": \"0\", \"type\": \"Node\", \"class\": \"\", \"name\": \"hero "
              "\\\"one\\\"\", \"tag\": 12, \"picture\": \"\", \"text\": \"\", \"x\": 100.5, "
              "\"y\": -20, \"anchorX\": 0.5, \"anchorY\": 1, \"width\": 64, \"height\": 32, "
              "\"rotation\": 45, \"scaleX\": -1, \"scaleY\": 0.5, \"opacity\": 128, \"visible\": "
              "false, \"z\": 3}\n"
              "]}\n");
}

TEST(SceneDump, FollowsDrawingOrderWithPathsFromTheScene) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    auto named = [](const char* name) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        return n;
    };
    engine::Node* a = named("a");
    engine::Node* behind = named("behind");
    engine::Node* top = named("top");
    layer->addChild(a, 1);
    layer->addChild(behind, -1);  // drawn before its parent
    layer->addChild(top, 1);
    a->addChild(named("a.child"));
    engine::Node* raised = named("raised");
    raised->setGlobalZOrder(engine::Node::TOPMOST_GLOBAL_Z);
    // Its path shows its place among the sorted children, 0/1, although its line comes last. Paths
    // therefore do not follow the order of the lines.
    layer->addChild(raised, 0);
    driver.runScene(scene);
    driver.frames(1);

    const auto lines = nodeLines(driver.dumpJson());
    std::vector<std::string> order;
    for (const std::string& l : lines) {
        // Both keys, with their quotes, colon and space, are 9 characters long, so the sum points
        // at the start of the value.
        const size_t p = l.find("\"path\": \"") + 9;
        const size_t n = l.find("\"name\": \"") + 9;
        // Joins path and name with a space, so the unnamed layer gives "0 " with nothing after it.
        // A value ends at the next quote, which holds as no name here contains one.
        order.push_back(l.substr(p, l.find('"', p) - p) + " " + l.substr(n, l.find('"', n) - n));
    }
    // Children sorted by z: behind(-1), raised(0), a(1), top(1); the raised node goes last.
    EXPECT_EQ(order, (std::vector<std::string>{"0/0 behind", "0 ", "0/2 a", "0/2/0 a.child",
                                               "0/3 top", "0/1 raised"}));
}

TEST(SceneDump, RaisedNodesComeWithTheirChildrenAfterTheWholeTree) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    auto named = [](const char* name, float globalZ) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        n->setGlobalZOrder(globalZ);
        return n;
    };
    engine::Node* panel = named("panel", engine::Node::TOPMOST_GLOBAL_Z);
    panel->addChild(named("button", 0.f));
    // Raised inside a raised parent: it leaves the panel's subtree and is listed on its own after
    // button, since its global z is higher than the panel's.
    panel->addChild(named("badge", engine::Node::TOPMOST_GLOBAL_Z + 1.f));
    scene->addChild(panel);
    // A global z below zero takes a node out of the tree too. It therefore comes after plain,
    // which was added later, but before the panel.
    scene->addChild(named("low", -5.f));
    scene->addChild(named("plain", 0.f));
    driver.runScene(scene);
    driver.frames(1);

    std::vector<std::string> order;
    for (const std::string& l : nodeLines(driver.dumpJson())) {
        const size_t n = l.find("\"name\": \"") + 9;
        order.push_back(l.substr(n, l.find('"', n) - n));
    }
    // As drawn: the tree without raised subtrees, then each raised node with its own children
    // by global z, lowest first.
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "low", "panel", "button", "badge"}));
}

TEST(SceneDump, ShowsPicturesTextsAndTheStackBottomToTop) {
    // Names of pictures and fonts the dump shows, not files: the screen check is not wanted.
    screencheck::Pause unchecked;
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    layer->addChild(engine::Sprite::create("mainBtn.png"));
    layer->addChild(engine::Label::createWithTTF("용사", "NotoSansKR-Medium.otf", 20.f));
    driver.runScene(scene);
    driver.frames(1);
    engine::Scene* top = engine::Scene::create();
    top->addChild(Panel::create());
    engine::Director::getInstance()->pushScene(top);
    // Lets the pushed scene enter before the dump is taken.
    driver.frames(1);
    // rfind from position 0 tests that the text starts this way. Each scene on the stack is named
    // by the class of its layer, bottom first.
    EXPECT_EQ(driver.dumpJson().rfind("{\"stack\": [\"Layer\", \"GameEnd\"], \"nodes\": [", 0), 0u);
    EXPECT_EQ(nodeLines(driver.dumpJson()).size(), 1u);  // only the running scene is listed

    engine::Director::getInstance()->popScene();
    driver.frames(1);
    const auto lines = nodeLines(driver.dumpJson());
    // Stops the case here if a line is missing, because the checks after it index into the list.
    // The three are the layer, the sprite and the label, in the order they were added.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("\"type\": \"Sprite\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"picture\": \"mainBtn.png\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"type\": \"Label\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("\"text\": \"용사\""), std::string::npos) << lines[2];
}

}  // namespace

namespace {

// What is shown over every screen (the game's message box) comes after the nodes, only while
// there is something; the running scene's nodes stay as they were.
TEST(SceneDump, ListsTheOverlayOnlyWhileItHoldsSomething) {
    engine::Driver driver;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* screen = engine::Node::create();
    screen->setName("screen");
    scene->addChild(screen);
    driver.runScene(scene);
    driver.frames(1);
    const std::string plain = driver.dumpJson();
    EXPECT_EQ(plain.find("\"overlay\""), std::string::npos) << plain;

    engine::Node* box = engine::Node::create();
    box->setName("messageBox");
    engine::Director::getInstance()->getOverlay()->addChild(box);
    const std::string shown = driver.dumpJson();
    const size_t overlay = shown.find(", \"overlay\": [");
    ASSERT_NE(overlay, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, overlay) + "}\n", plain);
    const std::vector<std::string> lines = nodeLines(shown.substr(overlay));
    ASSERT_EQ(lines.size(), 1u) << shown;
    EXPECT_NE(lines[0].find("\"name\": \"messageBox\""), std::string::npos) << lines[0];
    EXPECT_EQ(shown.substr(shown.size() - 4), "\n]}\n");

    box->removeFromParent();
    EXPECT_EQ(driver.dumpJson(), plain);
}

}  // namespace
