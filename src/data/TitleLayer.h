#pragma once
// The splash: the first scene of the run. It shows the splash picture for 0.8 s and then
// pushes the title screen on top of itself, staying at the bottom of the scene stack.

#include "engine/core/Scene.h"

class TitleLayer : public engine::Layer {
public:
    static constexpr float kSplashSeconds = 0.8f;

    static engine::Scene* scene();
    static TitleLayer* create();
    bool init() override;
    const char* className() const override { return "TitleLayer"; }
};
