#include "battle/Hit_particle.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "data/PList.h"
#include "engine/core/Director.h"
#include "engine/core/NodePool.h"
#include "engine/render/ParticleSystem.h"
#include "menu/EffSound.h"

namespace {
constexpr char kCountStep[] = "Hit_particle.count";

// A clear-out gives back 51 markers at once.
engine::NodePool<Hit_particle>& markerPool() {
    static auto* pool = new engine::NodePool<Hit_particle>(64);
    return *pool;
}
// The hit sound of a hero type, named once: a hit formats no name.
const std::string& hitSoundName(int heroType) {
    static const auto names = [] {
        std::array<std::string, 16> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = "chang_" + std::to_string(i);
        return all;
    }();
    if (heroType >= 0 && size_t(heroType) < names.size())
        return names[size_t(heroType)];
    static std::string other;
    other = "chang_" + std::to_string(heroType);
    return other;
}
}  // namespace

Hit_particle* Hit_particle::create() {
    if (Hit_particle* kept = markerPool().take()) {
        kept->resetForReuse();
        kept->frames = 0;
        kept->markerStart = -1;
        return kept;
    }
    return engine::makeAutoreleased<Hit_particle>();
}

void Hit_particle::recycle(Hit_particle* marker) {
    if (!marker)
        return;
    // Removal from the parent may drop the last other reference, and the marker is still examined
    // afterwards.
    const engine::RefPtr<Hit_particle> keep = marker;
    marker->removeFromParent();
    // Only a bare, detached node is pooled; one still carrying a magic's particles or children
    // would bring them into its next use.
    if (!marker->particles && !marker->getParent() && marker->getChildrenCount() == 0)
        markerPool().give(marker);
}

void Hit_particle::stock(size_t count) {
    while (markerPool().size() < count) {
        Hit_particle* marker = engine::makeAutoreleased<Hit_particle>();
        // A refused marker must end the loop, since the size would then stop growing and the
        // condition would stay true.
        if (!marker || !markerPool().give(marker))
            return;
    }
}

void Hit_particle::particleView(int heroType, bool soundOn, engine::Vec2 position) {
    setPosition(position);
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound(hitSoundName(heroType), "wav");
    frames = 0;
    // Shown during a step, the marker counts from the next one, as a step of its own would.
    const engine::Director* director = engine::Director::getInstance();
    markerStart = int64_t(director->getFrameCount()) + (director->isStepping() ? 1 : 0);
}

int Hit_particle::getFrameCount() const {
    if (markerStart < 0)
        return frames;
    const int64_t counted = int64_t(engine::Director::getInstance()->getFrameCount()) - markerStart;
    return int(std::clamp<int64_t>(counted, 0, kMarkerFrames));
}

void Hit_particle::magic_light(bool soundOn) {
    startMagic("magic_light2.plist", {640.f, 372.f}, 1.3f, "magic_light", soundOn);
}

void Hit_particle::magic_ice(bool soundOn) {
    startMagic("magic_ice.plist", {960.f, 1280.f}, 1.4f, "magic_ice", soundOn);
}

void Hit_particle::startMagic(const char* file, engine::Vec2 position, float scale,
                              const char* sound, bool soundOn) {
    // A missing description only loses the picture; the magic itself works on.
    particles = engine::ParticleSystem::create(file);
    if (particles) {
        particles->setPosition(position);
        particles->setScale(scale);
        addChild(particles);
    }
    if (soundOn)
        EffSound::sharedSoundManager()->playSystemSound(sound, "wav");
    frames = 0;
    markerStart = -1;
    schedule(
        [this](float) {
            frames += 1;
            if (frames < kMagicFrames)
                return;
            unschedule(kCountStep);
            if (particles) {
                particles->stopSystem();
                particles->removeFromParent();
                particles = nullptr;
            }
        },
        kCountStep);
}
