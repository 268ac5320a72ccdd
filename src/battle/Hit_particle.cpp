/*
 * Serves both as the short-lived marker of a hit and as the carrier of a magic's particle effect.
 * Markers are drawn from a shared pool and handed back through recycle, so a long battle reuses
 * nodes. Either use plays its sound if asked and counts frames in a scheduled step that removes
 * itself at its limit.
 */
#include "battle/Hit_particle.h"

#include <cstdio>

#include "data/PList.h"
#include "engine/core/NodePool.h"
#include "engine/render/ParticleSystem.h"
#include "menu/EffSound.h"

namespace {
constexpr char kCountStep[] = "Hit_particle.count";

// A clear-out gives back 51 markers at once.
engine::NodePool<Hit_particle>& markerPool() {
    // Allocated once and never deleted, so no destructor runs on the pooled nodes at program exit.
    static auto* pool = new engine::NodePool<Hit_particle>(64);
    return *pool;
}
}  // namespace

Hit_particle* Hit_particle::create() {
    if (Hit_particle* kept = markerPool().take()) {
        kept->resetForReuse();
        kept->frames = 0;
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
    if (soundOn) {
        // Short enough for the string's own buffer: a hit makes no allocation for its name.
        char name[16];
        std::snprintf(name, sizeof name, "chang_%d", heroType);
        EffSound::sharedSoundManager()->playSystemSound(name, "wav");
    }
    frames = 0;
    schedule(
        [this](float) {
            frames += 1;
            // Only the counting stops here; the marker stays in the scene until it is recycled.
            if (frames >= kMarkerFrames)
                unschedule(kCountStep);
        },
        kCountStep);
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
    schedule(
        [this](float) {
            frames += 1;
            if (frames < kMagicFrames)
                return;
            unschedule(kCountStep);
            if (particles) {
                // The effect is detached before the reference is cleared, and a null `particles`
                // is also what lets recycle accept the node.
                particles->stopSystem();
                particles->removeFromParent();
                particles = nullptr;
            }
        },
        kCountStep);
}
