#include "engine/render/ParticleSystem.h"

#include <SDL.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
// GL blend factors as Particle Designer writes them.
constexpr int kGlOne = 1;
// In seconds; used for both the emission interval and the duration check.
constexpr float kTimeTolerance = 1e-4f;

// Uniform in [-1, 1].
float randomMinus1To1() {
    // Divided as a double so both ends are reached: 0 gives -1 and 4294967295 gives 1.
    return float(double(random32()) / 4294967295.0 * 2.0 - 1.0);
}

// Typed reads from a plist dictionary that it does not own: it must not be used once the root has
// been freed.
class Dict {
public:
    explicit Dict(plist_t dict) : dict_(dict) {}

    // Returns the fallback when the key is missing, the type is not handled, or a real or a string
    // gives no finite number.
    float number(const char* key, float fallback) const {
        plist_t node = plist_dict_get_item(dict_, key);
        if (!node)
            return fallback;
        switch (plist_get_node_type(node)) {
            case PLIST_REAL: {
                double v = 0;
                plist_get_real_val(node, &v);
                return std::isfinite(v) ? float(v) : fallback;
            }
            case PLIST_UINT: {
                // Negative integers come back as their two's complement.
                uint64_t v = 0;
                plist_get_uint_val(node, &v);
                // An entry of -30 is read as 2^64 - 30, and the cast to a signed type turns it
                // back into -30.
                return float(int64_t(v));
            }
            case PLIST_BOOLEAN: {
                uint8_t v = 0;
                plist_get_bool_val(node, &v);
                return v ? 1.f : 0.f;
            }
            case PLIST_STRING: {
                const std::string s = text(key);
                char* end = nullptr;
                const float v = std::strtof(s.c_str(), &end);
                // strtof leaves `end` at the start when it reads no digits, so "abc" gives the
                // fallback while "12.5px" gives 12.5.
                return end != s.c_str() && std::isfinite(v) ? v : fallback;
            }
            default:
                return fallback;
        }
    }

    std::string text(const char* key) const {
        plist_t node = plist_dict_get_item(dict_, key);
        if (!node || plist_get_node_type(node) != PLIST_STRING)
            return {};
        char* value = nullptr;
        // The library hands out an allocated copy, which is freed here after it has been copied
        // into the std::string.
        plist_get_string_val(node, &value);
        std::string out = value ? value : "";
        std::free(value);
        return out;
    }

    // Joins the prefix to each channel name, as in "startColorRed"; a channel that is missing
    // keeps the value already in `out`.
    void colour(const char* prefix, Color4F& out) const {
        const std::string p = prefix;
        out.r = number((p + "Red").c_str(), out.r);
        out.g = number((p + "Green").c_str(), out.g);
        out.b = number((p + "Blue").c_str(), out.b);
        out.a = number((p + "Alpha").c_str(), out.a);
    }

private:
    plist_t dict_;
};

// Each channel into 0..1 (NaN reads as 0).
float unit(float v) {
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

Color4F clampColour(Color4F c) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

// A soft white dot for descriptions that name no picture.
Texture2D* defaultDot() {
    static const std::string key = "<particle dot>";
    TextureCache* cache = TextureCache::getInstance();
    // The dot is made once and found under its key afterwards, so every system without a picture
    // shares one texture.
    if (Texture2D* t = cache->getTextureForKey(key))
        return t;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    for (int y = 0; y < 32; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface row may be longer than its
        // pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 32; ++x) {
            // Distance from the centre of the 32 by 32 picture, in units of 16 pixels. Pixel (15,
            // 15) has d about 0.04 and alpha 243; corner (0, 0) has d about 1.37, which clamps to
            // alpha 0.
            const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.f;
            const auto a = Uint8(std::clamp(1.f - d, 0.f, 1.f) * 255.f);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
        }
    }
    Texture2D* t = cache->addSurface(s, key);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

bool parseParticleConfig(const std::string& xml, ParticleConfig& c) {
    // The plist library aborts on a string holding a NUL byte; no description has one.
    if (xml.empty() || xml.find('\0') != std::string::npos)
        return false;
    plist_t root = nullptr;
    plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    if (!root)
        return false;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    const Dict d(root);
    // Plain numbers: the file's key and the field it fills.
    static constexpr std::pair<const char*, float ParticleConfig::*> kNumbers[] = {
        {"duration", &ParticleConfig::duration},
        {"particleLifespan", &ParticleConfig::lifespan},
        {"particleLifespanVariance", &ParticleConfig::lifespanVariance},
        {"angle", &ParticleConfig::angle},
        {"angleVariance", &ParticleConfig::angleVariance},
        {"speed", &ParticleConfig::speed},
        {"speedVariance", &ParticleConfig::speedVariance},
        {"radialAcceleration", &ParticleConfig::radialAcceleration},
        {"radialAccelVariance", &ParticleConfig::radialAccelVariance},
        {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
        {"tangentialAccelVariance", &ParticleConfig::tangentialAccelVariance},
        {"startParticleSize", &ParticleConfig::startSize},
        {"startParticleSizeVariance", &ParticleConfig::startSizeVariance},
        {"finishParticleSize", &ParticleConfig::finishSize},
        {"finishParticleSizeVariance", &ParticleConfig::finishSizeVariance},
        {"rotationStart", &ParticleConfig::rotationStart},
        {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
        {"rotationEnd", &ParticleConfig::rotationEnd},
        {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
        {"maxRadius", &ParticleConfig::maxRadius},
        {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
        {"minRadius", &ParticleConfig::minRadius},
        {"minRadiusVariance", &ParticleConfig::minRadiusVariance},
        {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
        {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
    };
    for (const auto& [key, field] : kNumbers)
        c.*field = d.number(key, c.*field);
    c.maxParticles =
        int(std::clamp(d.number("maxParticles", float(c.maxParticles)), 0.f, 100000.f));
    // Whole-number settings: a value no int can hold (or not a number) keeps the default, since
    // converting it would be undefined.
    const auto whole = [&d](const char* key, int fallback) {
        const float v = d.number(key, float(fallback));
        return v >= -2147483520.f && v <= 2147483520.f ? int(v) : fallback;
    };
    c.emitterType = whole("emitterType", c.emitterType);
    c.blendFuncSource = whole("blendFuncSource", c.blendFuncSource);
    c.blendFuncDestination = whole("blendFuncDestination", c.blendFuncDestination);
    c.gravity = Vec2(d.number("gravityx", c.gravity.x), d.number("gravityy", c.gravity.y));
    c.sourcePosition = Vec2(d.number("sourcePositionx", c.sourcePosition.x),
                            d.number("sourcePositiony", c.sourcePosition.y));
    c.sourcePositionVariance =
        Vec2(d.number("sourcePositionVariancex", c.sourcePositionVariance.x),
             d.number("sourcePositionVariancey", c.sourcePositionVariance.y));
    d.colour("startColor", c.startColor);
    d.colour("startColorVariance", c.startColorVariance);
    d.colour("finishColor", c.finishColor);
    d.colour("finishColorVariance", c.finishColorVariance);
    c.textureFileName = d.text("textureFileName");
    plist_free(root);
    return true;
}

namespace {

// The creation steps common to both factories: a system whose init fails is deleted and null
// returned, otherwise it is handed out autoreleased.
template <class Init>
ParticleSystem* build(Init&& init) {
    auto* system = new ParticleSystem();
    if (!init(*system)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return build([&](ParticleSystem& p) { return p.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return build([&](ParticleSystem& p) { return p.initWithConfig(config); });
}

ParticleSystem::~ParticleSystem() {
    if (texture_)
        texture_->release();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    // An unresolved name gives an empty path, which the test below catches before any reading is
    // tried.
    const std::string path = files->fullPathForFilename(plistFile);
    ParticleConfig config;
    if (path.empty() || !parseParticleConfig(files->getStringFromFile(path), config)) {
        std::fprintf(stderr, "particle description %s: \"%s\"\n",
                     path.empty() ? "not found" : "unreadable", plistFile.c_str());
        return false;
    }
    // Absolute, so a picture beside the description is used as it is.
    std::error_code error;
    // Should this fail, the resolved path is used as it stands. For "/data/fx/fire.plist" the
    // directory passed on is "/data/fx/", its final slash letting the picture's name be appended
    // directly.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return initWithConfig(
        config, (error ? std::filesystem::path(path) : absolute).parent_path().string() + "/");
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& directory) {
    if (!Node::init())
        return false;
    config_ = config;
    // Repeated here because a config given to createWithConfig() has not been through the parser's
    // clamp.
    config_.maxParticles = std::max(0, config_.maxParticles);
    // Reserves for 10000 particles at most; a larger pool grows as it fills instead of taking all
    // its memory at the start.
    particles_.reserve(size_t(std::min(config_.maxParticles, 10000)));
    // Particle Designer files carry no rate: the emitter keeps the pool full over a lifespan.
    emissionRate_ = config_.lifespan > 0.f ? float(config_.maxParticles) / config_.lifespan : 0.f;
    // Only the destination factor decides: 1 adds the particles to what lies behind them, any
    // other value blends by alpha.
    blend_ = (config_.blendFuncDestination == kGlOne) ? BlendMode::Additive : BlendMode::Alpha;
    setPosition(config_.sourcePosition);

    Texture2D* texture = nullptr;
    if (!config_.textureFileName.empty()) {
        // The picture beside the description wins over one of that name elsewhere.
        const std::string beside = directory + config_.textureFileName;
        texture = TextureCache::getInstance()->addImage(
            !directory.empty() && FileUtils::getInstance()->isFileExist(beside)
                ? beside
                : config_.textureFileName);
    } else {
        texture = defaultDot();
    }
    // Having no picture is not a failure: the system still runs and ends normally, but draw()
    // shows nothing.
    if (texture) {
        texture->retain();
        texture_ = texture;
    }
    return true;
}

std::string ParticleSystem::getPictureName() const {
    return texture_ ? texture_->getFileName() : "";
}

// Ends emission only. Living particles go on in update() until their time is up; resetSystem() is
// what removes them at once.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

// Scheduling on entry also covers a system added again after update() unscheduled and removed it.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Each value is its base plus the variance times a fresh random number in [-1, 1], and each rate
// is (end - start) / life, so the particle reaches its end values as it dies.
void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p;
    // A lifespan of 2 with variance 0.5 gives 1.5 to 2.5 seconds. A variance above the lifespan
    // could go negative, hence the floor at 0.
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    p.pos = Vec2(c.sourcePositionVariance.x * randomMinus1To1(),
                 c.sourcePositionVariance.y * randomMinus1To1());
    const Color4F start =
        clampColour({c.startColor.r + c.startColorVariance.r * randomMinus1To1(),
                     c.startColor.g + c.startColorVariance.g * randomMinus1To1(),
                     c.startColor.b + c.startColorVariance.b * randomMinus1To1(),
                     c.startColor.a + c.startColorVariance.a * randomMinus1To1()});
    const Color4F end =
        clampColour({c.finishColor.r + c.finishColorVariance.r * randomMinus1To1(),
                     c.finishColor.g + c.finishColorVariance.g * randomMinus1To1(),
                     c.finishColor.b + c.finishColorVariance.b * randomMinus1To1(),
                     c.finishColor.a + c.finishColorVariance.a * randomMinus1To1()});
    p.color = start;
    const float life = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    // Both ends are already clamped to 0..1, so the path between them stays in range. Alpha going
    // from 1 to 0 over 2 seconds changes by -0.5 a second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.size = std::max(0.f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // A negative finish size means there is no end size to move towards, so deltaSize is left as
    // constructed.
    if (c.finishSize >= 0.f) {
        const float endSize =
            std::max(0.f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) / life;

    const float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kDegToRad;
    // Type 1 circles the emitter while its radius goes from the maximum to the minimum; any other
    // type flies off with a velocity and accelerations. update() branches on the same test and
    // must stay in step with this one.
    if (c.emitterType == 1) {
        p.radius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        const float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Holds radians per second after the conversion, despite its name; update() adds it
        // straight to p.angle, which is also in radians.
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kDegToRad;
        // Replaces the random start position set above, so the position variance has no effect in
        // this mode. The minus signs put angle 0 on the left: radius 100 gives (-100, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    } else {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        // An angle of 90 with speed 100 gives a velocity of about (0, 100).
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel =
            c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
    }
    particles_.push_back(p);
}

// Emits first, then steps every particle, and last removes the node if it has finished and may
// remove itself.
void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0.f) {
        // With 100 particles and a lifespan of 2 the rate is 50 a second and the interval 0.02.
        // Steps of 1/60 s emit nothing in the first frame, then one in the second with about 0.013
        // s carried over.
        const float interval = 1.f / emissionRate_;
        // Time is not saved up while the pool is full, or a burst would follow as soon as places
        // came free.
        if (int(particles_.size()) < config_.maxParticles)
            emitCounter_ += dt;
        // Sums of the 1/60 s step drift by a few ulps: a small tolerance keeps emission on
        // the frame the rate says.
        while (int(particles_.size()) < config_.maxParticles &&
               emitCounter_ + kTimeTolerance >= interval) {
            // The new particle is also aged and moved by the loop below, within this same update.
            addParticle();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // A negative duration is never exceeded, so such a system emits until stopSystem() is
        // called.
        if (config_.duration >= 0.f && elapsed_ > config_.duration + kTimeTolerance)
            stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Swap-remove keeps the step linear; the order only affects overlap of equals.
            p = particles_.back();
            particles_.pop_back();
            // The index stays put because the particle swapped into this place has not been
            // stepped yet.
            continue;
        }
        if (config_.emitterType == 1) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        } else {
            Vec2 radial;
            const float len = std::hypot(p.pos.x, p.pos.y);
            // A particle exactly on the emitter has no outward direction; dividing by its length
            // of 0 would spoil its position for good.
            if (len > 0.f)
                radial = Vec2(p.pos.x / len, p.pos.y / len);
            // The outward direction turned a quarter counterclockwise: (1, 0) gives (0, 1). It
            // must be taken before the next line scales `radial`, which has to be a unit vector
            // here.
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            // Velocity changes before position, so this frame's move already includes this frame's
            // acceleration.
            p.dir = p.dir + (radial + tangential + config_.gravity) * dt;
            p.pos = p.pos + p.dir * dt;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits for the last particle to die, so an effect fades out rather than vanishing when
    // emission stops.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        // Has to stay the last step: the parent may hold the last reference, and then this object
        // is gone once the call returns.
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) {
    if (!texture_ || particles_.empty())
        return;
    const Rect source(0.f, 0.f, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    for (const Particle& p : particles_) {
        if (p.size <= 0.f)
            continue;
        // Clamped again because the added steps can drift slightly past 0 or 1, which would wrap
        // around in the uint8_t casts below.
        const Color4F c = clampColour(p.color);
        // Adding 0.5 rounds to the nearest value: alpha 0.5 at opacity 255 gives 127.5 and becomes
        // 128.
        const auto alpha = uint8_t(c.a * float(opacity) + 0.5f);
        if (alpha == 0)
            continue;
        // Centred on the particle, turned clockwise by its rotation.
        const float rad = p.rotation * kDegToRad;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const float half = p.size * 0.5f;
        AffineTransform t;
        t.a = cs;
        t.b = -sn;
        t.c = sn;
        t.d = cs;
        // The square is drawn from its corner, so this shift brings its turned centre onto the
        // particle. With size 10, no rotation and position (50, 20), the corner lands at (45, 15).
        t.tx = p.pos.x - (cs * half + sn * half);
        t.ty = p.pos.y - (-sn * half + cs * half);
        const Color3B tint{uint8_t(c.r * float(color_.r) + 0.5f),
                           uint8_t(c.g * float(color_.g) + 0.5f),
                           uint8_t(c.b * float(color_.b) + 0.5f)};
        renderer.drawTexture(texture_, source, Size(p.size, p.size), nodeToWorld.concat(t), alpha,
                             tint, blend_);
    }
}

}  // namespace engine
