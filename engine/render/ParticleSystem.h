#pragma once
// Particle effects read from Particle Designer property lists (XML plists): gravity and radial
// emitters, colours, sizes and spins with variances, additive or alpha blending. Steps with the
// fixed logic step and draws its random numbers from engine::random32() only, so an effect
// plays the same in every run with the same seed. Particles live in the system's own space.

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Texture2D;

// The description as the file gives it (angles in degrees, counter-clockwise; times in s).
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1.f;  // -1 = emits until stopped
    int emitterType = 0;    // 0 gravity, 1 radial
    float lifespan = 0.f, lifespanVariance = 0.f;
    float angle = 0.f, angleVariance = 0.f;
    float speed = 0.f, speedVariance = 0.f;
    Vec2 gravity;
    float radialAcceleration = 0.f, radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelVariance = 0.f;
    Color4F startColor, startColorVariance{0.f, 0.f, 0.f, 0.f};
    Color4F finishColor, finishColorVariance{0.f, 0.f, 0.f, 0.f};
    float startSize = 0.f, startSizeVariance = 0.f;
    float finishSize = -1.f, finishSizeVariance = 0.f;  // -1 = keeps the start size
    float rotationStart = 0.f, rotationStartVariance = 0.f;
    float rotationEnd = 0.f, rotationEndVariance = 0.f;
    Vec2 sourcePosition, sourcePositionVariance;
    float maxRadius = 0.f, maxRadiusVariance = 0.f, minRadius = 0.f, minRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;
    int blendFuncSource = 770, blendFuncDestination = 771;
    std::string textureFileName;
};

// Reads a Particle Designer dictionary from XML plist text; false when the text is no plist
// dictionary. Missing keys keep their defaults.
bool parseParticleConfig(const std::string& xml, ParticleConfig& out);

class ParticleSystem : public Node {
public:
    // nullptr when the file is missing or is no particle description (logged on stderr).
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, const std::string& directory = "");

    const char* typeName() const override { return "ParticleSystem"; }

    // Stops emitting; the living particles play out.
    void stopSystem();
    // Starts over: no particles, emitting from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    // Removes itself from its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    int getParticleCount() const { return int(particles_.size()); }
    int getTotalParticles() const { return config_.maxParticles; }
    float getDuration() const { return config_.duration; }
    float getEmissionRate() const { return emissionRate_; }
    const ParticleConfig& getConfig() const { return config_; }
    Texture2D* getTexture() const { return texture_; }
    BlendMode getBlendMode() const { return blend_; }
    // The picture the particles show, for the scene dump.
    std::string getPictureName() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;

    struct Particle {
        Vec2 pos;
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;
        float timeToLive = 0.f;
        // gravity emitters
        Vec2 dir;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // radial emitters (radians)
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

private:
    void addParticle();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;  // retained
    BlendMode blend_ = BlendMode::Alpha;
    float emissionRate_ = 0.f;
    float emitCounter_ = 0.f;
    float elapsed_ = 0.f;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
