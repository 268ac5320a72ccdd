#pragma once
// A fresh writable directory per test, and short ways to write and read save files in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/PList.h"
#include "data_dir_fixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformLog.h"
#include "engine/platform/Random.h"

class SaveDirTest : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        engine::PlatformLog::clear();
        engine::setRandomSource(engine::makeSeededRandom(7));
    }
    void write(const std::string& name, const PArray& contents) {
        ASSERT_TRUE(SavePList(name, contents)) << name;
    }
    PArray read(const std::string& name) const { return LoadPList(name); }
};

// A nested array of strings, written as row({"a", "b"}).
inline PValue row(std::initializer_list<const char*> items) {
    return stringArray(items);
}
