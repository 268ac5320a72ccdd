#pragma once
// A fresh writable directory per test, with ways to read and write raw files in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/PList.h"
#include "engine/platform/FileUtils.h"

class PListDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vd_plist_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        engine::FileUtils::getInstance()->setWritablePath(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return dir_ + name; }
    void writeRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) const { return slurp(path(name)); }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    // The names in the directory, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

// {"a", "b"} as a nested array element.
inline PValue stringArray(std::initializer_list<const char*> items) {
    std::vector<PValue> values;
    for (const char* s : items)
        values.emplace_back(s);
    return PValue::array(std::move(values));
}

// A USER.plist of the usual size: numbers, a name and a few nested records.
inline PArray realisticUserFile(int variant = 0) {
    PArray user;
    for (int i = 0; i < 40; ++i)
        user.emplace_back(format_string("%d", i * 37 + variant));
    user.emplace_back("Kim");
    for (int r = 0; r < 5; ++r)
        user.push_back(stringArray({"1", "12", "300", "8", "1500", "3", "0", "1"}));
    return user;
}
