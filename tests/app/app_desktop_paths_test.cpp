// Where the desktop program looks for its assets when it is not told.

#include "app/DesktopPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks the two steps of finding the assets: assetCandidates lists folders in order of
// preference, and findAssets picks one from such a list. The first case compares path strings; the
// second needs real entries on disk, so it builds a temporary directory and removes it at the end.
TEST(DesktopPaths, BesideTheProgramThenTheSharedFolderOfItsPrefixThenTheConfiguredOne) {
    // The shared folder sits one level above the program's own: /src/build/release/vardelune leads
    // to /src/build/share. An empty program path leaves the configured folder alone.
    const struct {
        const char* exe;
        std::vector<std::string> want;
    } cases[] = {
        {"/home/kim/.local/bin/vardelune",
         {"/home/kim/.local/bin/assets", "/home/kim/.local/share/vardelune/assets",
          "/usr/local/share/vardelune/assets"}},
        {"/src/build/release/vardelune",
         {"/src/build/release/assets", "/src/build/share/vardelune/assets",
          "/usr/local/share/vardelune/assets"}},
        {"", {"/usr/local/share/vardelune/assets"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(assetCandidates(c.exe, "/usr/local/share/vardelune"), c.want) << c.exe;
}

TEST(DesktopPaths, TheFirstFolderThatExistsElseWhereTheInstallWouldHavePutThem) {
    std::string pattern = (fs::temp_directory_path() / "vd-desktop-paths-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "b");
    fs::create_directories(root / "c");
    std::ofstream(root / "a");  // a file of that name is not a folder of assets
    const std::vector<std::string> dirs = {(root / "a").string(), (root / "b").string(),
                                           (root / "c").string()};
    EXPECT_EQ(findAssets(dirs), (root / "b").string());
    // When no folder exists the last entry comes back, so a caller can receive a path that is not
    // there.
    EXPECT_EQ(findAssets({(root / "none").string(), (root / "gone").string()}),
              (root / "gone").string());
    EXPECT_EQ(findAssets({}), "");
    fs::remove_all(root);
}

}  // namespace
