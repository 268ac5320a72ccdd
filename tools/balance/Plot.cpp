// The difficulty plot, drawn by the engine (filled rectangles, lines and outline-font labels)
// and written as a PNG by the headless driver's screenshot.

#include <algorithm>
#include <cmath>

#include "Report.h"
#include "data/PList.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"

namespace balance {

namespace {

// The plot area in scene units, 820 wide and 500 high with y growing upward. The margins around it
// in the 960x640 scene hold the scale labels, the map numbers and the two captions.
constexpr float kLeft = 70, kRight = 890, kBottom = 80, kTop = 580;
constexpr char kFont[] = "NotoSansKR-Medium.otf";

// Labels go in at z 2, above the background at 0 and the shapes at 1. The anchor decides which
// point of the text lands on `at`: {1, 0.5} right-aligns the left scale against its axis.
engine::Label* text(engine::Node* parent, const std::string& s, float size, engine::Vec2 at,
                    engine::Vec2 anchor = {0.5f, 0.5f}) {
    engine::Label* l = engine::Label::createWithTTF(s, kFont, size);
    l->setTextColor({40, 40, 40, 255});
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent->addChild(l, 2);
    return l;
}

}  // namespace

bool writePlot(Arena& arena, const Report& report, const std::string& path) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({250, 250, 246, 255}, 960, 640), 0);
    engine::DrawNode* draw = engine::DrawNode::create();
    scene->addChild(draw, 1);

    // At least one, so that an empty report does not divide by zero in the slot width.
    const size_t n = std::max<size_t>(report.stages.size(), 1);
    // The scale reaches at least 1 and ends on a half: a highest difficulty of 2.3 gives ceil(4.6)
    // / 2 = 2.5, so the last grid line falls on kTop.
    double top = 1;
    for (const StageStats& s : report.stages)
        top = std::max(top, s.difficulty);
    top = std::ceil(top * 2) / 2;
    const float slot = (kRight - kLeft) / float(n);
    auto yOf = [top](double d) { return kBottom + float(d / top) * (kTop - kBottom); };

    const engine::Color4F grid{0.85f, 0.85f, 0.82f, 1}, axis{0.3f, 0.3f, 0.3f, 1};
    for (double d = 0; d <= top + 1e-9; d += 0.5) {
        draw->drawLine({kLeft, yOf(d)}, {kRight, yOf(d)}, grid);
        text(scene, format_string("%.1f", d), 16, {kLeft - 8, yOf(d)}, {1, 0.5f});
    }
    for (size_t i = 0; i < report.stages.size(); ++i) {
        const StageStats& s = report.stages[i];
        // "12_10" splits at the underscore into map 12 and level "10", the boss.
        const int map = str2int(s.stage.substr(0, s.stage.find('_')));
        const bool boss = s.stage.substr(s.stage.find('_') + 1) == "10";
        // Half a unit stays free on each side, which leaves a gap of one between neighbouring
        // bars.
        const float x0 = kLeft + slot * float(i) + 0.5f, x1 = x0 + slot - 1;
        const engine::Color4F colour = boss      ? engine::Color4F{0.70f, 0.18f, 0.15f, 1}
                                       : map % 2 ? engine::Color4F{0.35f, 0.55f, 0.80f, 1}
                                                 : engine::Color4F{0.45f, 0.70f, 0.55f, 1};
        draw->drawSolidRect({x0, kBottom}, {x1, yOf(s.difficulty)}, colour);
        // The win rate as a dot on the right-hand scale (0 to 100 %).
        const float wy = kBottom + float(s.winRate) * (kTop - kBottom);
        // Drawn after the bar so that it shows on top of it; a win rate of 0.9 is centred at 80 +
        // 0.9 * 500 = 530.
        draw->drawSolidRect({x0, wy - 2}, {x1, wy + 2}, {0.1f, 0.1f, 0.1f, 1});
        if (boss)
            text(scene, format_string("%d", map), 14, {(x0 + x1) / 2, kBottom - 14});
    }
    draw->drawLine({kLeft, kBottom}, {kRight, kBottom}, axis);
    draw->drawLine({kLeft, kBottom}, {kLeft, kTop}, axis);
    draw->drawLine({kRight, kBottom}, {kRight, kTop}, axis);
    text(scene, "100 %", 16, {kRight + 4, kTop}, {0, 0.5f});
    text(scene, "0 %", 16, {kRight + 4, kBottom}, {0, 0.5f});
    text(scene, "Difficulty by stage (lives lost + threat); dots: win rate", 22, {480, 615});
    text(scene, "stage in campaign order; numbers mark each map's boss level", 16, {480, 40});

    auto* director = engine::Director::getInstance();
    // The pushed scene gets one frame before the screenshot is taken. The pop and the second frame
    // follow even when the screenshot fails, so the arena goes on with the scene it had before.
    director->pushScene(scene);
    arena.driver().frames(1);
    const bool ok = arena.driver().screenshot(path);
    director->popScene();
    arena.driver().frames(1);
    return ok;
}

}  // namespace balance
