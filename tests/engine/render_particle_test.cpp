// Particle effects: reading Particle Designer descriptions, fixed-step emission with the
// seeded random source, the end of an effect, and drawing.
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "render_fixture.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleSystem;
using namespace render_test;

// Loads a particle description from a temporary resource directory, advances the system in steps
// of a sixtieth of a second and checks its counts, positions, lifetime and pixels. Expected
// numbers follow from the description: 20 particles at most, a 0.5 s duration and a lifespan of
// 0.5 s give or take 0.1 s. A system is either updated by hand or placed in a scene and driven by
// the director. Random draws come from one shared source, which SetUp seeds before each test and
// TearDown replaces, so results repeat and no test inherits another's sequence.
constexpr float kStep = 1.f / 60.f;

std::string fixture() {
    return std::string(VARDELUNE_SOURCE_DIR) + "/tests/engine/fixtures/vdtest_particle.plist";
}

class ParticleRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // copy_file throws if the target already exists, so this needs a directory without an
        // earlier copy. The description names spark.png, which is written beside it.
        std::filesystem::copy_file(fixture(), dir_ + "/vdtest_particle.plist");
        writeSolidPng("spark.png", 8, 8, kWhite);
        engine::setRandomSource(engine::makeSeededRandom(7));
    }
    void TearDown() override {
        engine::setRandomSource(engine::makeSeededRandom(0));
        RenderTest::TearDown();
    }
};

TEST_F(ParticleRender, ReadsTheDescription) {
    ParticleSystem* p = ParticleSystem::create("vdtest_particle.plist");
    ASSERT_NE(p, nullptr);
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 20);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.emitterType, 0);
    EXPECT_FLOAT_EQ(c.lifespan, 0.5f);
    EXPECT_FLOAT_EQ(c.lifespanVariance, 0.1f);
    EXPECT_FLOAT_EQ(c.angle, 90.f);
    EXPECT_FLOAT_EQ(c.speed, 100.f);
    EXPECT_FLOAT_EQ(c.gravity.y, -50.f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0.f);
    EXPECT_FLOAT_EQ(c.startSize, 16.f);
    EXPECT_FLOAT_EQ(c.finishSize, 4.f);
    EXPECT_FLOAT_EQ(c.rotationEnd, 90.f);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 4.f);
    EXPECT_EQ(c.blendFuncDestination, 1);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(p->getBlendMode(), engine::BlendMode::Additive);
    EXPECT_EQ(p->getPosition(), engine::Vec2(160, 240));
    // The rate is derived, not read: 20 particles over a 0.5 s lifespan make 40 a second, which
    // keeps the pool about full.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 40.f);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_FALSE(p->getTexture()->isPlaceholder());
    // Only the last nine characters are compared, as the name may carry a directory in front.
    EXPECT_EQ(p->getPictureName().substr(p->getPictureName().size() - 9), "spark.png");
}

TEST_F(ParticleRender, FindsItsPictureWithARelativeResourceRoot) {
    // The relative path holds only while the working directory stays the same, so both the
    // description and its picture must be loaded before that changes.
    engine::FileUtils::getInstance()->setResourceRoot(
        std::filesystem::relative(dir_, std::filesystem::current_path()).string());
    ParticleSystem* p = ParticleSystem::create("vdtest_particle.plist");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_FALSE(p->getTexture()->isPlaceholder());
}

TEST_F(ParticleRender, BadDescriptionsGiveNoSystem) {
    {
        std::ofstream(dir_ + "/garbage.plist") << "<plist><dict><key>x</key>";
        std::ofstream(dir_ + "/array.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("garbage.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("array.plist"), nullptr);
    testing::internal::GetCapturedStderr();
    ParticleConfig c;
    EXPECT_FALSE(engine::parseParticleConfig("", c));
    // An empty dictionary is a (silent) description with defaults.
    EXPECT_TRUE(engine::parseParticleConfig(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", c));
    EXPECT_EQ(c.maxParticles, 0);
    // A NUL byte inside a string used to stop the game in the plist library.
    const std::string withNul(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>textureFileName</key><string>dot.p\0g</string></dict></plist>",
        113);
    ASSERT_EQ(withNul.size(), 113u);
    EXPECT_FALSE(engine::parseParticleConfig(withNul, c));
    // Whole-number settings that no int holds keep their defaults (converting them was
    // undefined behaviour).
    ParticleConfig huge;
    EXPECT_TRUE(engine::parseParticleConfig(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>emitterType</key><real>3.26667e9</real>"
        "<key>blendFuncSource</key><real>-1e30</real>"
        "<key>blendFuncDestination</key><string>nan</string></dict></plist>",
        huge));
    EXPECT_EQ(huge.emitterType, 0);
    EXPECT_EQ(huge.blendFuncSource, 770);
    EXPECT_EQ(huge.blendFuncDestination, 771);
}

// Positions after `frames` steps of a fresh system, with the random source seeded.
std::vector<engine::Vec2> run(uint64_t seed, int frames) {
    // Seeding comes before create, so any draw made while the system is built belongs to the same
    // sequence.
    engine::setRandomSource(engine::makeSeededRandom(seed));
    engine::RefPtr<ParticleSystem> p(ParticleSystem::create("vdtest_particle.plist"));
    for (int i = 0; i < frames; ++i)
        p->update(kStep);
    std::vector<engine::Vec2> out;
    for (const auto& particle : p->getParticles())
        out.push_back(particle.pos);
    return out;
}

TEST_F(ParticleRender, EmissionIsFixedStepAndSeeded) {
    const auto a = run(11, 20), b = run(11, 20), c = run(12, 20);
    // Without this, two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    engine::setRandomSource(engine::makeSeededRandom(3));
    engine::RefPtr<ParticleSystem> p(ParticleSystem::create("vdtest_particle.plist"));
    // 40 particles a second: 2 every 3 frames; the pool never passes maxParticles.
    p->update(kStep);
    // One step earns 40 / 60 = 0.67 of a particle, so none appears yet. The fraction must carry
    // over: three steps earn 2 and six earn 4.
    EXPECT_EQ(p->getParticleCount(), 0);
    for (int i = 0; i < 2; ++i)
        p->update(kStep);
    EXPECT_EQ(p->getParticleCount(), 2);
    for (int i = 0; i < 3; ++i)
        p->update(kStep);
    EXPECT_EQ(p->getParticleCount(), 4);
    int most = 0;
    for (int i = 0; i < 24; ++i) {
        p->update(kStep);
        most = std::max(most, p->getParticleCount());
    }
    EXPECT_LE(most, 20);
    for (const auto& particle : p->getParticles()) {
        EXPECT_GE(particle.color.a, 0.f);
        EXPECT_LE(particle.color.a, 1.f);
    }
}

TEST_F(ParticleRender, StopsAfterItsDurationAndCanRemoveItself) {
    auto* parent = engine::Node::create();
    parent->retain();
    ParticleSystem* p = ParticleSystem::create("vdtest_particle.plist");
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p);
    int frame = 0;
    // The limit of 600 turns an effect that never ends into a failed check instead of a hang.
    while (p->isActive() && frame < 600) {
        p->update(kStep);
        ++frame;
    }
    EXPECT_EQ(frame, 31);  // the first step past 0.5 s
    EXPECT_GT(p->getParticleCount(), 0);
    // The condition asks the parent, not p, because this test holds no reference of its own to p
    // once it has removed itself.
    while (parent->getChildrenCount() > 0 && frame < 600) {
        p->update(kStep);
        ++frame;
    }
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // 0.6 s is 36 steps, with one more allowed for rounding: 31 + 37 = 68 at most.
    EXPECT_LE(frame, 31 + 37);  // the last particle lives at most 0.6 s
    parent->release();

    // Stopped by hand, reset starts over.
    engine::RefPtr<ParticleSystem> q(ParticleSystem::create("vdtest_particle.plist"));
    for (int i = 0; i < 10; ++i)
        q->update(kStep);
    q->stopSystem();
    EXPECT_FALSE(q->isActive());
    const int before = q->getParticleCount();
    q->update(kStep);
    // Stopping ends emission but lets living particles play out, so the count may stay level or
    // fall, never rise.
    EXPECT_LE(q->getParticleCount(), before);
    q->resetSystem();
    EXPECT_TRUE(q->isActive());
    EXPECT_EQ(q->getParticleCount(), 0);
}

TEST_F(ParticleRender, RunsOnTheDirectorsStepsOnceOnStage) {
    auto* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->stepFrame();
    ParticleSystem* p = ParticleSystem::create("vdtest_particle.plist");
    p->setAutoRemoveOnFinish(true);
    // p has no parent during the first ten steps and again after it removes itself, yet it is read
    // at both times; this reference keeps it alive.
    engine::RefPtr<ParticleSystem> watch(p);
    for (int i = 0; i < 10; ++i)
        director->stepFrame();
    EXPECT_EQ(p->getParticleCount(), 0);  // not on stage yet: nothing moves
    scene->addChild(p);
    for (int i = 0; i < 10; ++i)
        director->stepFrame();
    EXPECT_GT(p->getParticleCount(), 0);
    int frames = 0;
    while (p->getParent() && frames < 600) {
        director->stepFrame();
        ++frames;
    }
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Ten steps on stage have already passed, so of the 68 at most about 58 remain; 80 leaves some
    // slack.
    EXPECT_LT(frames, 80);
}

TEST_F(ParticleRender, RadialEmittersCircleTheirCentre) {
    ParticleConfig c;
    c.maxParticles = 4;
    c.lifespan = 2.f;
    c.emitterType = 1;
    c.maxRadius = 50.f;
    // Equal radii keep each particle at distance 50 while its angle turns 90 degrees a second, so
    // the distance from the origin can be checked whatever the angle.
    c.minRadius = 50.f;
    c.rotatePerSecond = 90.f;
    c.startSize = 4.f;
    engine::RefPtr<ParticleSystem> p(ParticleSystem::createWithConfig(c));
    // Four particles over 2 s is a rate of 2 a second, so a full second is needed to have some to
    // check; none is old enough to die.
    for (int i = 0; i < 60; ++i)
        p->update(kStep);
    ASSERT_GT(p->getParticleCount(), 0);
    for (const auto& particle : p->getParticles())
        EXPECT_NEAR(std::hypot(particle.pos.x, particle.pos.y), 50.f, 0.01f);
    // No picture named: a soft dot, not the missing-picture checker.
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_FALSE(p->getTexture()->isPlaceholder());
}

TEST_F(ParticleRender, DrawsAddedLightAroundItsPosition) {
    auto* root = engine::Node::create();
    root->retain();
    ParticleSystem* p = ParticleSystem::create("vdtest_particle.plist");
    // Replaces the position taken from the description, (160, 240), with the middle of the canvas.
    p->setPosition(480, 320);
    root->addChild(p);
    // Nothing here is on the director's stage, so the steps are given by hand: 12 of them emit
    // about 8 particles.
    for (int i = 0; i < 12; ++i)
        p->update(kStep);
    render(root);
    int lit = 0;
    for (int y = 300; y < 400; ++y)
        for (int x = 440; x < 520; ++x)
            lit += at(x, y).r > 50;
    EXPECT_GT(lit, 100);
    int far = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            far += at(x, y).r > 0;
    // Far from the emitter the limit is zero, so even a faint stray glow fails.
    EXPECT_EQ(far, 0);
    root->release();
}

}  // namespace
