/*
 * Checks the easing curves twice: first as plain functions against formulas worked out separately
 * in double precision, then through the ease actions that wrap a move, scale, rotation or
 * sequence. The second part steps a node through a 1 s action and compares its position part way
 * with the same reference formulas, so a fault in a wrapper can be told from one in its curve.
 * Since 60 steps make a second, step counts here read as sixtieths of progress.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core_fixture.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace engine::testing {
namespace {

using ActionsEase = EngineCase;

// The standard curves, written out again in double precision.
double refExpIn(double t) {
    // Without the case for 0 the formula would give 2^-10 - 0.001, about -0.00002, which is
    // already outside the 1e-5 tolerance. At 1 it gives 0.999, not 1.
    return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1)) - 0.001;
}
double refExpOut(double t) {
    // The power never reaches zero: at 1 the formula alone would give 0.99902.
    return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double refExpInOut(double t) {
    if (t == 0 || t == 1)
        return t;
    // Both halves give 0.5 at t = 0.5, so the curve has no jump there; the ends need their own
    // case because the formula gives 0.00049 and 0.99951.
    return t < 0.5 ? 0.5 * std::pow(2.0, 20 * t - 10) : 1 - 0.5 * std::pow(2.0, -20 * t + 10);
}
double refBackInOut(double t) {
    const double s = 1.70158 * 1.525;
    if (t < 0.5)
        return 0.5 * std::pow(2 * t, 2) * ((s + 1) * 2 * t - s);
    // u runs from -1 at the middle to 0 at the end, where the result is exactly 1.
    const double u = 2 * t - 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
double refBounceOut(double t) {
    // Four parabolas that meet at height 1: at t = 1/d the first gives n/d² = 1, and the second
    // gives 0.25 + 0.75. The later ones dip to 0.9375 and 0.984375.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d)
        return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d)
        return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}
double refSineInOut(double t) {
    return 0.5 * (1 - std::cos(M_PI * t));
}

TEST_F(ActionsEase, CurvesMatchTheStandardFormulas) {
    const struct {
        const char* name;
        std::function<float(float)> curve;
        std::function<double(double)> reference;
    } curves[] = {
        {"exponentialIn", easing::exponentialIn, refExpIn},
        {"exponentialOut", easing::exponentialOut, refExpOut},
        {"exponentialInOut", easing::exponentialInOut, refExpInOut},
        {"backInOut", easing::backInOut, refBackInOut},
        {"bounceOut", easing::bounceOut, refBounceOut},
        {"sineInOut", easing::sineInOut, refSineInOut},
        {"easeIn 2", [](float t) { return easing::easeIn(t, 2.f); },
         [](double t) { return t * t; }},
        {"easeOut 3", [](float t) { return easing::easeOut(t, 3.f); },
         [](double t) { return std::cbrt(t); }},
    };
    for (const auto& c : curves) {
        // The times include both ends, where the exponential curves have special cases, both sides
        // of 0.5, and at least two points on each of the four bounce pieces.
        for (double t : {0.0, 0.1, 0.25, 0.3, 0.5, 0.6, 0.75, 0.8, 0.95, 1.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << t);
            EXPECT_NEAR(c.curve(float(t)), c.reference(t), 1e-5);
        }
    }
    // Landmarks worth knowing by heart.
    EXPECT_FLOAT_EQ(easing::exponentialIn(1.f), 0.999f);
    EXPECT_FLOAT_EQ(easing::exponentialOut(0.f), 0.f);
    EXPECT_FLOAT_EQ(easing::bounceOut(1.f), 1.f);
    EXPECT_LT(easing::backInOut(0.2f), 0.f);  // pulls back before it starts
    EXPECT_GT(easing::backInOut(0.8f), 1.f);  // and overshoots before it settles
}

TEST_F(ActionsEase, EasedActionsMoveAlongTheCurve) {
    Scene* scene = enterScene();
    Node* n = Node::create();
    scene->addChild(n);
    // Three actions run side by side on one node, each on a different property, so each can be
    // read without the others disturbing it.
    n->runAction(EaseExponentialOut::create(MoveTo::create(1.f, {100, 0})));
    n->runAction(EaseIn::create(ScaleTo::create(1.f, 3.f), 2.f));
    n->runAction(EaseBackInOut::create(RotateBy::create(1.f, 100.f)));
    steps(15);
    // A quarter of the way the back curve is still negative: the node stands at about -9.97
    // degrees.
    EXPECT_NEAR(n->getRotation(), 100 * refBackInOut(0.25), 1e-3);
    steps(15);
    EXPECT_NEAR(n->getPositionX(), 100 * refExpOut(0.5), 1e-3);
    // Scale goes from 1 to 3, and progress 0.5 squared is 0.25, giving 1.5.
    EXPECT_NEAR(n->getScaleX(), 1 + 2 * 0.25, 1e-4);
    steps(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getScaleX(), 3);
    EXPECT_FLOAT_EQ(n->getRotation(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // The remaining wrappers follow their curves too.
    const struct {
        // A plain function pointer is enough, as none of the lambdas captures anything; the stated
        // return type gives them all the same signature.
        ActionEase* (*make)(ActionInterval*);
        double (*reference)(double);
    } wrappers[] = {
        {[](ActionInterval* a) -> ActionEase* { return EaseExponentialIn::create(a); }, refExpIn},
        {[](ActionInterval* a) -> ActionEase* { return EaseExponentialInOut::create(a); },
         refExpInOut},
        {[](ActionInterval* a) -> ActionEase* { return EaseBounceOut::create(a); }, refBounceOut},
        {[](ActionInterval* a) -> ActionEase* { return EaseSineInOut::create(a); }, refSineInOut},
        {[](ActionInterval* a) -> ActionEase* { return EaseOut::create(a, 2.f); },
         [](double t) { return std::sqrt(t); }},
    };
    for (const auto& w : wrappers) {
        // The move is relative, so each wrapper has to start from 0 again for the reference to
        // hold.
        n->setPositionX(0);
        n->runAction(w.make(MoveBy::create(1.f, {100, 0})));
        steps(18);
        // 18 steps are 0.3 s of a 1 s move.
        EXPECT_NEAR(n->getPositionX(), 100 * w.reference(0.3), 1e-3);
        steps(42);
        // Every eased move lands exactly, although the exponential-in curve ends at 0.999.
        EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    }
}

TEST_F(ActionsEase, EasingASequenceAdvancesItsChildren) {
    Scene* scene = enterScene();
    Node* n = Node::create();
    scene->addChild(n);
    int called = 0;
    n->runAction(EaseIn::create(
        Sequence::create({MoveBy::create(0.5f, {50, 0}), CallFunc::create([&] { ++called; }),
                          MoveBy::create(0.5f, {0, 50})}),
        2.f));
    steps(30);  // eased time 0.25 of 1 s: half of the first move
    EXPECT_NEAR(n->getPositionX(), 25, 1e-2);
    EXPECT_EQ(called, 0);
    // Eased time passes the call-back at 0.5, which is real time 0.707 s or step 43; it must fire
    // once although eased time advances unevenly.
    steps(30);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
}

}  // namespace
}  // namespace engine::testing
