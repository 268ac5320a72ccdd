/*
 * Isolates tests that share the engine's singletons. The base case saves the file settings, resets
 * the director and clears the log before a test, then restores and clears them afterwards. A
 * derived SetUp must call the base one before changing any setting, and a derived TearDown must
 * call it last.
 */
#pragma once
// Shared set-up of the platform tests: a fresh engine and a scratch folder that is removed
// afterwards, with a helper that writes files into it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"

namespace platform_test {

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/vd_platform_XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code form reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two copies would both delete the same folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }
    // Writes `text` to path()/rel, making the folders on the way.
    void write(const std::string& rel, const std::string& text = "x") const {
        const std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete when
        // write returns.
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::string path_;
};

class PlatformCase : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        engine::PlatformLog::clear();
        auto* files = engine::FileUtils::getInstance();
        savedRoot_ = files->getResourceRoot();
        savedPaths_ = files->getSearchPaths();
        savedWritable_ = files->getWritablePath();
    }
    void TearDown() override {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot_);
        files->setSearchPaths(savedPaths_);
        files->setWritablePath(savedWritable_);
        engine::PlatformLog::clear();
        engine::Director::reset();
    }

    ScratchDir scratch_;

private:
    std::string savedRoot_, savedWritable_;
    std::vector<std::string> savedPaths_;
};

}  // namespace platform_test
