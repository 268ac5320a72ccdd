// The whole road of a score, through the real program and the real service: the desktop
// program plays challenge mode 1 headless (tests/challenge/scripts/challenge_to_board.txt),
// the challenge panel's ranking button submits the score to a vardelune-rankd on loopback,
// and the board that comes back holds the player's row.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/PList.h"
#include "data/SaveFiles.h"
#include "engine/driver/Driver.h"
#include "server/rankd_process.h"

#ifndef VARDELUNE_BINARY
#error "VARDELUNE_BINARY must name the vardelune program"
#endif

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program in `dir`; answers its exit code, its output in `out`.
int runIn(const std::string& dir, const std::vector<std::string>& args, std::string& out) {
    std::string command = "cd " + quote(dir) + " && " + quote(VARDELUNE_BINARY);
    for (const std::string& a : args)
        command += " " + quote(a);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string field(const std::string& line, const std::string& key) {
    const std::string start = "\"" + key + "\": \"";
    const size_t at = line.find(start);
    if (at == std::string::npos)
        return "";
    const size_t from = at + start.size();
    return line.substr(from, line.find('"', from) - from);
}

TEST(ChallengeProgram, PlaysSubmitsOnTheRankingButtonAndFindsItsRowOnTheBoard) {
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess service(tmp / "ranks.sqlite", tmp / "rankd.log");
    ASSERT_TRUE(service.start()) << service.log();

    // A player's saves, as the name entry leaves them.
    const std::string data = tmp / "data";
    {
        engine::DriverOptions options;
        options.dataDir = data;
        engine::Driver driver(options);
        ASSERT_TRUE(SavePList(kUserFile, newplayer::user("Kim", "12_3_4_5")));
        ASSERT_TRUE(SavePList(kSoldierFile, newplayer::soldiers()));
        ASSERT_TRUE(SavePList(kItemFile, newplayer::items()));
        ASSERT_TRUE(SavePList(kOptionFile, newplayer::options()));
        ASSERT_TRUE(SavePList(kCompleteFile, newplayer::complete()));
        ASSERT_TRUE(SavePList(kBossFile, newplayer::boss()));
    }

    std::string out;
    const int code = runIn(
        tmp.path(),
        {"--headless", "--data-dir", data, "--assets", VARDELUNE_TEST_ASSETS, "--seed", "1",
         "--stage", "0_1", "--ranking-url", service.baseUrl(), "--script",
         std::string(VARDELUNE_SOURCE_DIR) + "/tests/challenge/scripts/challenge_to_board.txt"},
        out);
    ASSERT_EQ(code, 0) << out;

    // The service stored one submission of mode 1 from this player.
    const std::string log = service.log();
    EXPECT_NE(log.find("submit mode=1 user=12_3_4_5"), std::string::npos) << log;
    EXPECT_NE(log.find("rank=1/1"), std::string::npos) << log;

    // The board: one row, the player's, shown.
    const std::vector<std::string> dump =
        lines(rankd_test::readWhole(tmp / "challenge_board.json"));
    ASSERT_FALSE(dump.empty());
    EXPECT_NE(dump[0].find("\"ChallengeRangk\"]"), std::string::npos) << dump[0];
    std::vector<std::string> rowPaths;
    for (const std::string& line : dump)
        if (field(line, "class") == "RankSprite")
            rowPaths.push_back(field(line, "path"));
    ASSERT_EQ(rowPaths.size(), 1u);
    bool found = false;
    for (const std::string& line : dump)
        if (field(line, "path").rfind(rowPaths[0] + "/", 0) == 0 && field(line, "name") == "name")
            found =
                field(line, "text") == "Kim" && line.find("\"visible\": true") != std::string::npos;
    EXPECT_TRUE(found);

    // The quest files: a score was submitted, and rank 1 is in the top 50.
    engine::DriverOptions options;
    options.dataDir = data;
    engine::Driver driver(options);
    EXPECT_EQ(LoadPList(kDailyFile)[4].items()[0].asString(), "1");
    EXPECT_EQ(LoadPList(kOnceFile)[2].items()[0].asString(), "1");
}

}  // namespace
