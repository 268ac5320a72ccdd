#pragma once
// The game launched headless on an empty data directory, with the splash as the running scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "data/PList.h"
#include "data/TitleLayer.h"
#include "data/Title_Image.h"
#include "data/UserSelect.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "menu/SoundManager.h"

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bSendNationFlurry = false;
        setShell(std::make_unique<RecordingShell>());
        driver_ = std::make_unique<engine::Driver>();
        ASSERT_TRUE(driver_->launch(app_));
        SoundManager::sharedAudioPlayer()->stopAudio();
    }
    void TearDown() override {
        driver_.reset();
        setShell(nullptr);
    }

    // Runs the splash as the first scene and steps until the title is on top.
    void startAtSplash() { driver_->runScene(TitleLayer::scene()); }
    void startAtTitle() {
        startAtSplash();
        for (int frame = 0; frame < 120 && top() != "Title_Image"; ++frame)
            driver_->frames(1);
        ASSERT_EQ(top(), "Title_Image");
        driver_->frames(1);  // the pushed scene enters on the next frame
    }

    std::string top() const {
        const auto stack = driver_->stackClasses();
        return stack.empty() ? std::string() : stack.back();
    }
    template <class T>
    T* screen() const {
        return driver_->find<T>();
    }
    size_t count(const std::string& kind, const std::string& name = "") const {
        return size_t(std::count_if(driver_->calls().begin(), driver_->calls().end(),
                                    [&](const engine::PlatformCall& c) {
                                        return c.kind == kind && (name.empty() || c.name == name);
                                    }));
    }
    void writeReturningPlayer() {
        ASSERT_TRUE(SavePList("USER.plist", {"Kim", "10", "2_3", "1_2_3_4", "0", "0"}));
        ASSERT_TRUE(SavePList("ITEM.plist", {"5", "5", "5", "0", "0"}));
        ASSERT_TRUE(SavePList("OPTION.plist", {"on", "on", "on", "touch"}));
        ASSERT_TRUE(SavePList("TUTORAIL.plist", {"1"}));
    }
    // Types a name and touches the start button of the name entry.
    void enterName(const std::string& name) {
        driver_->type(name);
        driver_->tap(480, 280);
        driver_->frames(1);
    }

    GameApplication app_{nav::title};
    std::unique_ptr<engine::Driver> driver_;
};
