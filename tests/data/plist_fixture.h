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
#include "data_dir_fixture.h"

class PListDirTest : public DataDirTest {
protected:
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
};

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
