#pragma once
// A hit marker (a sound and a 30-frame count, nothing drawn) or a magic effect (a particle
// system removed after 120 frames). A marker's count is read off the director's frame count
// rather than kept by a step of its own: a busy battle has fifty of them at once.

#include <cstdint>

#include "engine/core/Types.h"
#include "engine/render/Sprite.h"

namespace engine {
class ParticleSystem;
}

class Hit_particle final : public engine::Sprite {
public:
    static constexpr int kMarkerFrames = 30;
    static constexpr int kMagicFrames = 120;

    // A new marker, or one the battle kept from an earlier clear-out, made new.
    static Hit_particle* create();
    // Takes a hit marker off the battle and keeps it for a later create() (the battle drops
    // its markers fifty at a time). A magic effect is only taken off.
    static void recycle(Hit_particle* marker);
    // Fills the kept markers up to `count` (at most the pool's size).
    static void stock(size_t count);
    const char* className() const override { return "Hit_particle"; }

    // A hit marker at `position` for a hero of the given type.
    void particleView(int heroType, bool soundOn, engine::Vec2 position);
    void magic_light(bool soundOn);
    void magic_ice(bool soundOn);

    int getFrameCount() const;
    // The magic effect's particle system while it plays, else null.
    engine::ParticleSystem* getParticleSystem() const { return particles; }

private:
    void startMagic(const char* file, engine::Vec2 position, float scale, const char* sound,
                    bool soundOn);

    int frames = 0;
    int64_t markerStart = -1;  // the director's frame count when the marker was shown
    engine::ParticleSystem* particles = nullptr;  // child
};
