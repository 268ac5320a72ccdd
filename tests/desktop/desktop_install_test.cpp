// The installed game: `scripts/install` (over `cmake --install`) puts the program, its assets,
// a desktop entry and an icon in the XDG places under any prefix; the installed program finds
// its assets from where it is, also after the whole prefix has moved; uninstalling removes
// exactly what was installed, the folders and caches it made too, also after a move.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_support.h"

namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = desktop::freshFolder("install");
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string shot(const std::string& who) const { return (dir_ / (who + ".png")).string(); }
    // The title after 40 frames, as `program` draws it with the assets it finds itself.
    desktop::ProgramRun title(const std::string& program, const std::string& who) {
        std::ofstream(dir_ / "title.txt") << "frames 40\nscreenshot " << shot(who) << "\n";
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        return desktop::run(program, {"--headless", "--script", (dir_ / "title.txt").string(),
                                      "--data-dir", (dir_ / "data").string()});
    }
    desktop::ProgramRun install(const std::vector<std::string>& args) {
        return desktop::run(VARDELUNE_SOURCE_DIR "/scripts/install", args);
    }
    static std::vector<std::string> everythingUnder(const fs::path& root) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out.push_back(fs::relative(e.path(), root).string());
        return out;
    }
    static std::vector<std::string> filesUnder(const fs::path& root) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (!e.is_directory())
                out.push_back(fs::relative(e.path(), root).string());
        return out;
    }

    fs::path dir_;
};

TEST_F(Install, PutsTheGameInTheXdgPlacesAndRunsFromAnyPrefix) {
    // A prefix with a space in it, so that every path on the way must be quoted.
    const fs::path prefix = dir_ / "some prefix";
    const desktop::ProgramRun installed =
        install({"--from", VARDELUNE_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(installed.code, 0) << installed.out;

    for (const char* file :
         {"bin/vardelune", "share/vardelune/assets/manifest.json",
          "share/vardelune/assets/assets/title_Img/Default.png",
          "share/applications/vardelune.desktop", "share/icons/hicolor/48x48/apps/vardelune.png",
          "share/icons/hicolor/128x128/apps/vardelune.png",
          "share/icons/hicolor/256x256/apps/vardelune.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::string entry =
        desktop::slurp((prefix / "share/applications/vardelune.desktop").string());
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    for (const std::string& line : std::vector<std::string>{
             "Type=Application", "Name=Vardelune", "Icon=vardelune", "Terminal=false",
             "Exec=\"" + (prefix / "bin/vardelune").string() + "\"",
             "TryExec=" + (prefix / "bin/vardelune").string()})
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line << "\n" << entry;
    // A 256 x 256 PNG: the signature, then the header chunk's big-endian width and height.
    const std::string icon =
        desktop::slurp((prefix / "share/icons/hicolor/256x256/apps/vardelune.png").string());
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(icon.substr(1, 3), "PNG");
    EXPECT_EQ(icon.substr(16, 8), std::string("\0\0\1\0\0\0\1\0", 8));

    // The installed program, told nothing, draws the title exactly as the build does.
    const desktop::ProgramRun built = title(VARDELUNE_BINARY, "built");
    ASSERT_EQ(built.code, 0) << built.out;
    desktop::ProgramRun run = title((prefix / "bin/vardelune").string(), "installed");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("no assets"), std::string::npos) << run.out;
    const std::string reference = desktop::slurp(shot("built"));
    ASSERT_FALSE(reference.empty());
    EXPECT_TRUE(desktop::slurp(shot("installed")) == reference)
        << "the installed program does not draw the title the build draws";

    // The whole prefix moves: the program still finds its assets beside it.
    const fs::path moved = dir_ / "moved";
    fs::rename(prefix, moved);
    run = title((moved / "bin/vardelune").string(), "moved");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("no assets"), std::string::npos) << run.out;
    EXPECT_TRUE(desktop::slurp(shot("moved")) == reference);
    fs::rename(moved, prefix);

    // Uninstalling leaves no file of the game behind.
    const desktop::ProgramRun removed = install({"--uninstall", "--prefix", prefix.string()});
    ASSERT_EQ(removed.code, 0) << removed.out;
    EXPECT_EQ(filesUnder(prefix), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(prefix / "share/vardelune"));
    // Nor a folder or a cache it made.
    EXPECT_EQ(everythingUnder(prefix), std::vector<std::string>{});
}

TEST_F(Install, AfterAMoveTheEntryIsPointedAnewAndUninstallingRemovesEverything) {
    // A prefix that already holds a file of someone else's: its folder stays.
    const fs::path prefix = dir_ / "first";
    fs::create_directories(prefix / "bin");
    std::ofstream(prefix / "bin/other") << "not ours\n";
    ASSERT_EQ(install({"--from", VARDELUNE_BINARY_DIR, "--prefix", prefix.string()}).code, 0);
    const fs::path moved = dir_ / "moved place";
    fs::rename(prefix, moved);

    const desktop::ProgramRun relocated = install({"--relocate", "--prefix", moved.string()});
    ASSERT_EQ(relocated.code, 0) << relocated.out;
    const std::string entry =
        desktop::slurp((moved / "share/applications/vardelune.desktop").string());
    for (const std::string& line :
         std::vector<std::string>{"Exec=\"" + (moved / "bin/vardelune").string() + "\"",
                                  "TryExec=" + (moved / "bin/vardelune").string()})
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line << "\n" << entry;
    EXPECT_EQ(entry.find((dir_ / "first").string()), std::string::npos) << entry;

    const desktop::ProgramRun removed = install({"--uninstall", "--prefix", moved.string()});
    ASSERT_EQ(removed.code, 0) << removed.out;
    EXPECT_EQ(everythingUnder(moved), (std::vector<std::string>{"bin", "bin/other"}));
}

TEST_F(Install, RefusesWhatItCannotDo) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"--no-such"}, 2, "unknown option"},
        {{"--prefix"}, 2, "--prefix needs a folder"},
        {{"--from", (dir_ / "data").string(), "--prefix", (dir_ / "p").string()},
         2,
         "is not a build folder"},
        {{"--uninstall", "--prefix", (dir_ / "empty").string()}, 1, "nothing installed"},
        {{"--relocate", "--prefix", (dir_ / "empty").string()}, 1, "nothing installed"},
    };
    for (const auto& c : cases) {
        const desktop::ProgramRun run = install(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[0] << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args[0] << ": " << run.out;
    }
}

}  // namespace
