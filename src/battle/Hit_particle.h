#pragma once
// A hit marker (a sound and a 30-frame count, nothing drawn) or a magic effect (a particle
// system removed after 120 frames).

#include "engine/core/Types.h"
#include "engine/render/Sprite.h"

namespace engine {
class ParticleSystem;
}

class Hit_particle final : public engine::Sprite {
public:
    static constexpr int kMarkerFrames = 30;
    static constexpr int kMagicFrames = 120;

    static Hit_particle* create();
    const char* className() const override { return "Hit_particle"; }

    // A hit marker at `position` for a hero of the given type.
    void particleView(int heroType, bool soundOn, engine::Vec2 position);
    void magic_light(bool soundOn);
    void magic_ice(bool soundOn);

    int getFrameCount() const { return frames; }
    // The magic effect's particle system while it plays, else null.
    engine::ParticleSystem* getParticleSystem() const { return particles; }

private:
    void startMagic(const char* file, engine::Vec2 position, float scale, const char* sound,
                    bool soundOn);

    int frames = 0;
    engine::ParticleSystem* particles = nullptr;  // child
};
