// Drawing and update costs on the software renderer (the headless screenshot path):
// the same scene of N textured, rotated and scaled quads drawn through the engine and straight
// through SDL_RenderGeometry, with the ratio printed at the end (and, to show the engine's own
// overhead, against the SDL call it picks, made directly); and one logic step of 1,000
// nodes each running a sequence of eased actions.
// Targets: engine within 1.25x of raw SDL at N = 1,000; the update under 0.5 ms.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Ease.h"
#include "engine/actions/IntervalActions.h"
#include "engine/backend/headless/OffscreenView.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr int kQuadSize = 100;

// One quad of the scene: centre, scale and clockwise rotation, the same for both paths.
struct Quad {
    float x, y, scale, rotation;
};

std::vector<Quad> makeScene(int n) {
    std::vector<Quad> quads;
    quads.reserve(size_t(n));
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < n; ++i)
        quads.push_back({60.f + next() * 840.f, 60.f + next() * 520.f, 0.5f + next() * 0.5f,
                         5.f + next() * 350.f});
    return quads;
}

// A 100x100 picture with a soft alpha edge, so blending is real work on both paths.
engine::Texture2D* makeTexture() {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kQuadSize, kQuadSize, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kQuadSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kQuadSize; ++x) {
            const int edge =
                std::min(std::min(x, y), std::min(kQuadSize - 1 - x, kQuadSize - 1 - y));
            const auto a = Uint8(std::min(255, 96 + edge * 16));
            row[x] = SDL_MapRGBA(s->format, Uint8(x * 2), Uint8(y * 2), 200, a);
        }
    }
    engine::Texture2D* t = engine::TextureCache::getInstance()->addSurface(s, "bench quad");
    SDL_FreeSurface(s);
    return t;
}

struct Offscreen {
    Offscreen() {
        engine::Director::reset();
        engine::TextureCache::getInstance()->setRenderer(view.getSDLRenderer());
        texture = makeTexture();
    }
    ~Offscreen() {
        engine::Director::reset();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    engine::OffscreenView view;
    engine::Texture2D* texture = nullptr;
};

void BM_EngineQuads(benchmark::State& state) {
    Offscreen off;
    const std::vector<Quad> scene = makeScene(int(state.range(0)));
    engine::RefPtr<engine::Node> root(engine::Node::create());
    for (const Quad& q : scene) {
        engine::Sprite* s = engine::Sprite::createWithTexture(off.texture);
        s->setPosition(q.x, q.y);
        s->setScale(q.scale);
        s->setRotation(q.rotation);
        root->addChild(s);
    }
    engine::Renderer& r = off.view.renderer();
    for (auto _ : state) {
        r.resetStats();
        r.clear();
        root->visit(r, engine::AffineTransform::identity(), 255);
        SDL_RenderFlush(off.view.getSDLRenderer());
    }
    const engine::QuadStats stats = r.stats();
    state.counters["copies"] = stats.copies;
    state.counters["rotated"] = stats.rotatedCopies;
    state.counters["geometry"] = stats.geometry;
}

void BM_RawGeometryQuads(benchmark::State& state) {
    Offscreen off;
    const std::vector<Quad> scene = makeScene(int(state.range(0)));
    SDL_Renderer* sdl = off.view.getSDLRenderer();
    SDL_Texture* tex = off.texture->prepare(sdl);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices(scene.size() * 4);
    std::vector<int> indices;
    for (int i = 0; i < int(scene.size()); ++i)
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(i * 4 + k);
    const float half = kQuadSize * 0.5f;
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        // The same transform work the engine does: corners of each turned, scaled quad.
        for (size_t i = 0; i < scene.size(); ++i) {
            const Quad& q = scene[i];
            const float rad = q.rotation * 3.14159265f / 180.f;
            const float cs = std::cos(rad) * q.scale * half, sn = std::sin(rad) * q.scale * half;
            const float cx = q.x, cy = 640.f - q.y;  // y down on screen
            // Clockwise on screen: (x, y) -> (x cos - y sin, x sin + y cos) with y down.
            const float ux[4] = {-1, 1, 1, -1}, uy[4] = {-1, -1, 1, 1};
            const float tu[4] = {0, 1, 1, 0}, tv[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k)
                vertices[i * 4 + size_t(k)] = {
                    {cx + ux[k] * cs - uy[k] * sn, cy + ux[k] * sn + uy[k] * cs},
                    white,
                    {tu[k], tv[k]}};
        }
        SDL_RenderGeometry(sdl, tex, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderFlush(sdl);
    }
}

// The engine's own overhead: the same SDL call it picks for these quads, made directly.
void BM_RawCopyExQuads(benchmark::State& state) {
    Offscreen off;
    const std::vector<Quad> scene = makeScene(int(state.range(0)));
    SDL_Renderer* sdl = off.view.getSDLRenderer();
    SDL_Texture* tex = off.texture->prepare(sdl);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const SDL_Rect src{0, 0, kQuadSize, kQuadSize};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Quad& q : scene) {
            const float size = kQuadSize * q.scale;
            const SDL_FRect dst{q.x - size * 0.5f, 640.f - q.y - size * 0.5f, size, size};
            SDL_RenderCopyExF(sdl, tex, &src, &dst, double(q.rotation), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(sdl);
    }
}

BENCHMARK(BM_EngineQuads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGeometryQuads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCopyExQuads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UpdateEasedActions(benchmark::State& state) {
    engine::Director::reset();
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Node* node = engine::Node::create();
        node->setPosition(float(i % 960), float(i % 640));
        scene->addChild(node);
        auto* sequence = engine::Sequence::create(
            {engine::EaseExponentialOut::create(
                 engine::MoveTo::create(0.5f, engine::Vec2(float((i * 7) % 960), 300.f))),
             engine::EaseBackInOut::create(engine::ScaleTo::create(0.4f, 1.5f)),
             engine::EaseBounceOut::create(engine::RotateTo::create(0.3f, 90.f)),
             engine::EaseSineInOut::create(engine::FadeTo::create(0.3f, 64)),
             engine::EaseExponentialIn::create(engine::ScaleTo::create(0.5f, 1.f))});
        node->runAction(engine::RepeatForever::create(sequence));
    }
    director->runWithScene(scene);
    director->stepFrame();  // the scene enters
    const engine::Vec2 start = scene->getChildren().front()->getPosition();
    for (auto _ : state)
        director->stepFrame();
    // Guard against timing an engine that quietly runs nothing.
    if (scene->getChildren().front()->getPosition() == start)
        state.SkipWithError("the actions did not run");
    state.counters["nodes"] = n;
    engine::Director::reset();
}

BENCHMARK(BM_UpdateEasedActions)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Prints engine time over raw SDL time for each scene size after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so logs and the closing note stay plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos || run.run_type != Run::RT_Iteration)
                continue;
            const std::string arg = name.substr(slash + 1);
            if (name.rfind("BM_EngineQuads", 0) == 0)
                engine_[arg] = run.GetAdjustedRealTime();
            else if (name.rfind("BM_RawGeometryQuads", 0) == 0)
                raw_[arg] = run.GetAdjustedRealTime();
            else if (name.rfind("BM_RawCopyExQuads", 0) == 0)
                copyEx_[arg] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [arg, engineTime] : engine_) {
            auto raw = raw_.find(arg);
            if (raw == raw_.end() || raw->second <= 0)
                continue;
            std::printf("N = %-6s engine %.2f ms, raw SDL_RenderGeometry %.2f ms, ratio %.2f",
                        arg.c_str(), engineTime, raw->second, engineTime / raw->second);
            if (auto copy = copyEx_.find(arg); copy != copyEx_.end() && copy->second > 0)
                std::printf("; raw SDL_RenderCopyExF %.2f ms, ratio %.2f", copy->second,
                            engineTime / copy->second);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> engine_, raw_, copyEx_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
