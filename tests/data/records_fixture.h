#pragma once
// A fresh writable directory per test, and short ways to write and read save files in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/PList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"

class SaveDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vd_records_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        engine::PlatformLog::clear();
        engine::setRandomSource(engine::makeSeededRandom(7));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void write(const std::string& name, const PArray& contents) {
        ASSERT_TRUE(SavePList(name, contents)) << name;
    }
    PArray read(const std::string& name) const { return LoadPList(name); }
    // The names of the files in the directory, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

// A nested array of strings, written as {{"a", "b"}, {"c"}}.
inline PValue row(std::initializer_list<const char*> items) {
    std::vector<PValue> values;
    for (const char* s : items)
        values.emplace_back(s);
    return PValue::array(std::move(values));
}
