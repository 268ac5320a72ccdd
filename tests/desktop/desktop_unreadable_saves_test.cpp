// The real program on saves it may not read, as a run with sudo leaves them: owned by root,
// mode 0600, in the player's own folder, then a run as the player. As the superuser the test
// makes exactly that and runs the program as the user nobody; as anyone else it takes the read
// permission from the player's own files. Every byte of the saves stays as it was, the player
// is told once, and no name is asked for. A data folder that is a file is named as one.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/PList.h"
#include "data/SaveFiles.h"
#include "desktop_support.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class UnreadableSavesProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = desktop::freshFolder("unreadable");
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override {
        for (const auto& [name, bytes] : before_)
            ::chmod((dir_ / "data" / name).c_str(), 0600);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string data() const { return (dir_ / "data").string(); }
    std::string out(const std::string& name) const { return (dir_ / "out" / name).string(); }

    // A player some way into the game: 40000 coins, soldiers, items, bosses, options.
    void writePlayer() {
        engine::FileUtils::getInstance()->setWritablePath(data() + "/");
        ASSERT_TRUE(SavePList(kUserFile, {"Kim", "40000", "3_4", "417_9031_26_5550", "7", "0"}));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kItemFile, {"4", "6", "2", "1", "2"}));
        ASSERT_TRUE(SavePList(kOptionFile, {"off", "on", "on", "touch"}));
        ASSERT_TRUE(SavePList(kCompleteFile, {PValue::array({"3", "2"})}));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
        ASSERT_TRUE(SavePList(kTutorialFile, {"1"}));
        for (const auto& entry : fs::directory_iterator(data()))
            before_[entry.path().filename().string()] = desktop::slurp(entry.path().string());
    }

    // The saves as they stand, read with the test's own rights.
    std::map<std::string, std::string> saves() const {
        std::map<std::string, std::string> now;
        for (const auto& entry : fs::directory_iterator(data())) {
            const std::string name = entry.path().filename().string();
            ::chmod(entry.path().c_str(), 0600);
            now[name] = desktop::slurp(entry.path().string());
        }
        return now;
    }

    // `from` (a file or a tree) at `to`: hard links where both sit on one file system, else a
    // copy; either way readable by anyone through the test's own folders.
    static bool reachable(const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        const auto tree = fs::copy_options::recursive;
        fs::copy(from, to, tree | fs::copy_options::create_hard_links, ec);
        if (ec) {
            ec.clear();
            fs::remove_all(to, ec);
            fs::copy(from, to, tree, ec);
        }
        return !ec;
    }

    fs::path dir_;
    std::map<std::string, std::string> before_;
};

TEST_F(UnreadableSavesProgram, SavesLeftByARunAsRootAreToldAndKeptByteForByte) {
    writePlayer();
    std::string prefix;
    fs::path program = VARDELUNE_BINARY, assets = VARDELUNE_TEST_ASSETS;
    if (::geteuid() == 0) {
        // Root's files, mode 0600, in a folder that belongs to the player, who runs the game.
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "needs setpriv to run the program as another user";
        for (const fs::path& p : {dir_, dir_ / "out", dir_ / "data"})
            ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
        ASSERT_EQ(::chown((dir_ / "data").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown((dir_ / "out").c_str(), kNobody, kNobody), 0);
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        // The build may sit where only its owner can enter (a checkout in a private temporary
        // folder): the program and its assets are linked (or copied) into the test's folder.
        program = dir_ / "bin" / "vardelune";
        assets = dir_ / "assets";
        ASSERT_TRUE(reachable(VARDELUNE_BINARY, program) &&
                    reachable(VARDELUNE_TEST_ASSETS, assets));
    } else {
        for (const auto& [name, bytes] : before_)
            ASSERT_EQ(::chmod((dir_ / "data" / name).c_str(), 0), 0);
    }
    const std::string script = out("run.txt");
    {
        // The title's check, a name typed where the name entry would take it, a touch that
        // plays on, a screen later.
        std::ofstream(script) << "frames 49\nseconds 1.1\ntype Lee\ntap 480 280\nframes 30\n"
                                 "tap 480 320\nframes 30\n"
                                 "screenshot "
                              << out("shot.png") << "\ndump " << out("dump.json") << "\nlog "
                              << out("log.jsonl") << "\n";
    }
    const desktop::ProgramRun run =
        desktop::run(program.string(),
                     {"--headless", "--script", script, "--data-dir", data(), "--assets",
                      assets.string(), "--seed", "3"},
                     prefix);
    ASSERT_EQ(run.code, 0) << run.out;

    EXPECT_EQ(saves(), before_);
    const std::string log = desktop::slurp(out("log.jsonl"));
    const std::string told = "Your saved game could not be read (USER.plist: permission denied)";
    const size_t first = log.find(told);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(first, log.rfind(told)) << log;
    EXPECT_NE(log.find("Folder: " + data() + "/"), std::string::npos) << log;
    const std::string dump = desktop::slurp(out("dump.json"));
    EXPECT_EQ(dump.find("UserSelect"), std::string::npos) << dump.substr(0, 200);
    EXPECT_NE(dump.find("MenuLayer"), std::string::npos) << dump.substr(0, 200);
    EXPECT_NE(run.out.find("USER.plist cannot be read"), std::string::npos) << run.out;
}

TEST_F(UnreadableSavesProgram, ADataFolderThatIsAFileIsNamedAsOne) {
    const std::string file = (dir_ / "saves").string();
    std::ofstream(file) << "a file";
    const std::string script = out("run.txt");
    std::ofstream(script) << "frames 49\nseconds 1.1\ntype Lee\ntap 480 280\nframes 2\n";
    const desktop::ProgramRun run = desktop::run(
        VARDELUNE_BINARY,
        {"--headless", "--script", script, "--data-dir", file, "--assets", VARDELUNE_TEST_ASSETS});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("the save folder " + file + " is a file, not a folder"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("cut short"), std::string::npos) << run.out;
    EXPECT_EQ(desktop::slurp(file), "a file");
}

}  // namespace
