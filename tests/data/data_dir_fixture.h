#pragma once
// A fresh writable directory per test (the engine's writable path points at it), removed after.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/PList.h"
#include "engine/platform/FileUtils.h"

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vd_data_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The names in the directory, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;  // ends with '/'
};

// A nested array of strings, written as {"a", "b"}.
inline PValue stringArray(std::initializer_list<const char*> items) {
    std::vector<PValue> values;
    for (const char* s : items)
        values.emplace_back(s);
    return PValue::array(std::move(values));
}
