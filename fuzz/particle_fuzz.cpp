// Feeds arbitrary bytes to the particle description reader, then runs the system it describes
// for two seconds of fixed steps and draws it, as the battle's magic does. Besides not
// crashing: the pool never holds more particles than the description allows.
//
// The run is cut to 400 particles (the game's own effects use fewer) so that one input takes
// milliseconds; the reader itself sees the description as it stands.

#include <algorithm>
#include <string>

#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Ref.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "support/FuzzSupport.h"

namespace {

engine::OffscreenView* view = nullptr;
constexpr int kMaxRunParticles = 400;
constexpr int kFrames = 120;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    view = new engine::OffscreenView(96, 64);
    engine::TextureCache::getInstance()->setRenderer(view->getSDLRenderer());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig config;
    if (!engine::parseParticleConfig(xml, config))
        return 0;
    // A picture of any name would be looked up, logged and remembered once per name: the
    // system draws the built-in dot instead.
    config.textureFileName.clear();
    config.maxParticles = std::min(config.maxParticles, kMaxRunParticles);
    engine::setRandomSource(engine::makeSeededRandom(size));

    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config);
    if (!system)
        return 0;
    system->retain();
    for (int frame = 0; frame < kFrames; ++frame) {
        system->update(1.f / 60.f);
        if (system->getParticleCount() > config.maxParticles)
            fuzz::fail("more particles than the description allows");
        if (frame % 30 == 29)
            system->visit(view->renderer(), engine::AffineTransform(), 255);
        if (frame == 60)
            system->stopSystem();
    }
    system->resetSystem();
    system->release();
    engine::AutoreleasePool::drain();
    return 0;
}
