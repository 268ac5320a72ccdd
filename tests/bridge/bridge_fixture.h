/*
 * Installs a RecordingShell before each test and removes it afterwards, so that tests can read
 * which methods were called on the shell and in what order.
 */
#pragma once
// Every test starts with a recording shell, an empty platform log and no language code.

#include <gtest/gtest.h>

#include <cstring>

#include "bridge/Bridge.h"
#include "bridge/Shell.h"
#include "engine/platform/PlatformLog.h"

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto shell = std::make_unique<RecordingShell>();
        // Taken before the move, after which setShell has the object; shell_ must not be used once
        // TearDown has run.
        shell_ = shell.get();
        setShell(std::move(shell));
        engine::PlatformLog::clear();
        std::memset(g_cNation, 0, sizeof g_cNation);
        g_nCnt_Fullbanner_Game = 0;
        g_nCnt_Fullbanner_Challenge = 0;
    }
    void TearDown() override { setShell(nullptr); }

    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const ShellCall& call : shell_->calls())
            names.push_back(call.method);
        return names;
    }

    RecordingShell* shell_ = nullptr;
};

// An empty optional stands for a Java null.
inline JavaArg null() {
    return JavaArg(std::optional<std::string>());
}
