// File lookup: ordered search directories (relative to the root or absolute), then the root;
// names with a directory part; the writable directory.

#include "engine/platform/FileUtils.h"

#include "platform_fixture.h"

namespace {

using platform_test::PlatformCase;

// Lays out a tree where a.png exists in two search directories with different text, so both the
// path and the content show which copy was found. The elsewhere folder lies outside the root and
// can be reached only through its absolute search path.
class FileLookup : public PlatformCase {
protected:
    void SetUp() override {
        PlatformCase::SetUp();
        scratch_.write("root/assets/a.png", "first");
        scratch_.write("root/assets/game_/a.png", "second");
        scratch_.write("root/assets/game_/b.png");
        scratch_.write("root/assets/fonts/x.otf");
        scratch_.write("root/top.plist");
        scratch_.write("elsewhere/c.png");
        files()->setResourceRoot(scratch_ / "root");
        // The first two entries are taken relative to the root and the third is used as it stands.
        // Their order decides which a.png wins.
        files()->setSearchPaths({"assets", "assets/game_", scratch_ / "elsewhere"});
    }
    engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
};

TEST_F(FileLookup, FindsNamesInSearchOrderThenTheRoot) {
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"a.png", scratch_ / "root/assets/a.png"},  // the first directory wins
        {"b.png", scratch_ / "root/assets/game_/b.png"},
        {"c.png", scratch_ / "elsewhere/c.png"},                // absolute search directory
        {"top.plist", scratch_ / "root/top.plist"},             // the root after every directory
        {"fonts/x.otf", scratch_ / "root/assets/fonts/x.otf"},  // a name with a directory part
        {"missing.png", ""},
        {"", ""},
        {"assets", ""},  // a directory is not a file
    };
    // The name is added to the message because all cases fail on the same line.
    for (const Case& c : cases)
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST_F(FileLookup, AbsoluteNamesAreCheckedAsTheyAre) {
    EXPECT_EQ(files()->fullPathForFilename(scratch_ / "elsewhere/c.png"),
              scratch_ / "elsewhere/c.png");
    // An absolute name that does not exist gives an empty string; the search directories are not a
    // fallback for it.
    EXPECT_EQ(files()->fullPathForFilename(scratch_ / "elsewhere/none.png"), "");
}

TEST_F(FileLookup, ChangingTheOrderOrAddingAFileIsSeenAtOnce) {
    EXPECT_EQ(files()->fullPathForFilename("a.png"), scratch_ / "root/assets/a.png");
    // The true flag puts the directory in front of the others. a.png was already looked up once,
    // so this also checks that an earlier result does not outlive a change of order.
    files()->addSearchPath("assets/game_", true);
    EXPECT_EQ(files()->fullPathForFilename("a.png"), scratch_ / "root/assets/game_/a.png");

    // This miss comes first on purpose: a lookup that remembered failures would still answer ""
    // after the file is written.
    EXPECT_EQ(files()->fullPathForFilename("later.png"), "");
    scratch_.write("root/assets/later.png");
    EXPECT_EQ(files()->fullPathForFilename("later.png"), scratch_ / "root/assets/later.png");
}

TEST_F(FileLookup, ReadsAndRemovesFiles) {
    const std::string path = files()->fullPathForFilename("a.png");
    EXPECT_EQ(files()->getStringFromFile(path), "first");
    // A missing file reads as an empty string, the same as an empty file would, so isFileExist is
    // the way to tell them apart.
    EXPECT_EQ(files()->getStringFromFile(scratch_ / "none"), "");
    EXPECT_TRUE(files()->isFileExist(path));
    EXPECT_TRUE(files()->removeFile(path));
    EXPECT_FALSE(files()->isFileExist(path));
    // Removing a file that is already gone reports false instead of throwing.
    EXPECT_FALSE(files()->removeFile(path));
}

TEST_F(FileLookup, WritablePathAlwaysEndsWithASlashAndExists) {
    // Neither saves nor player exists yet, so the call has to create both levels.
    files()->setWritablePath(scratch_ / "saves/player");
    EXPECT_EQ(files()->getWritablePath(), scratch_ / "saves/player/");
    EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "saves/player"));
    // A slash that is already there is not doubled.
    files()->setWritablePath(scratch_ / "saves/");
    EXPECT_EQ(files()->getWritablePath(), scratch_ / "saves/");
    // An empty path falls back to the current directory, still with its slash.
    files()->setWritablePath("");
    EXPECT_EQ(files()->getWritablePath(), "./");
}

}  // namespace
