#pragma once
// A plain scene run by the headless driver, for the battle's sprites tested on their own:
// no battle screen, so nothing is reported anywhere and every step is the sprite's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"

class SpriteStage : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<engine::Driver>();
        scene_ = engine::Scene::create();
        driver_->runScene(scene_);
        driver_->frames(1);
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(std::string(VARDELUNE_SOURCE_DIR) + "/assets/particle");
        files->purgeCachedEntries();
        engine::PlatformLog::clear();
    }
    void TearDown() override { driver_.reset(); }

    // Effects played since the set-up, by file name.
    static std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const engine::PlatformCall& c : engine::PlatformLog::find("effect"))
            names.push_back(c.name);
        return names;
    }

    std::unique_ptr<engine::Driver> driver_;
    engine::Scene* scene_ = nullptr;
};
