// The flags of vardelune-rankd: defaults, every flag, every bad value, and the program's
// answers to --help and to flags it cannot use.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "server/Options.h"
#include "server/rankd_process.h"

namespace {

using rankd::Options;
using rankd::parseOptions;

TEST(RankdOptions, DefaultsServeRanksSqliteOnLoopback8080) {
    const Options o = parseOptions({});
    EXPECT_EQ(o.mode, Options::Mode::Serve);
    EXPECT_EQ(o.db, "ranks.sqlite");
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 8080);
    EXPECT_GT(o.rateLimit, 0);
    EXPECT_GT(o.submitLimit, 0);
    EXPECT_EQ(o.boardRows, 100);
    EXPECT_FALSE(o.trustForwardedFor);
    EXPECT_FALSE(o.reusePort);
    EXPECT_EQ(o.maxPerAddress, 64);
    EXPECT_EQ(o.maxConnections, 10000);
}

TEST(RankdOptions, ReadsEveryFlag) {
    const Options o = parseOptions({"--db",
                                    "postgresql://rankd@db/ranks",
                                    "--listen",
                                    "[::1]:9000",
                                    "--threads=4",
                                    "--rate-limit",
                                    "0",
                                    "--submit-limit",
                                    "3",
                                    "--max-body",
                                    "2048",
                                    "--board-rows",
                                    "50",
                                    "--read-timeout",
                                    "2",
                                    "--trust-forwarded-for",
                                    "--reuse-port",
                                    "--country-header",
                                    "CF-IPCountry",
                                    "--log",
                                    "/tmp/x.log",
                                    "--ready-file",
                                    "/tmp/ready",
                                    "--user",
                                    "rankd",
                                    "--max-connections",
                                    "500",
                                    "--max-connections-per-address=8"});
    ASSERT_EQ(o.mode, Options::Mode::Serve) << o.error;
    EXPECT_EQ(o.db, "postgresql://rankd@db/ranks");
    EXPECT_EQ(o.host, "::1");
    EXPECT_EQ(o.port, 9000);
    EXPECT_EQ(o.threads, 4);
    EXPECT_EQ(o.rateLimit, 0);
    EXPECT_EQ(o.submitLimit, 3);
    EXPECT_EQ(o.maxBody, 2048u);
    EXPECT_EQ(o.boardRows, 50);
    EXPECT_EQ(o.readTimeout, 2);
    EXPECT_TRUE(o.trustForwardedFor);
    EXPECT_TRUE(o.reusePort);
    EXPECT_EQ(o.countryHeader, "CF-IPCountry");
    EXPECT_EQ(o.logFile, "/tmp/x.log");
    EXPECT_EQ(o.readyFile, "/tmp/ready");
    EXPECT_EQ(o.user, "rankd");
    EXPECT_EQ(o.maxConnections, 500);
    EXPECT_EQ(o.maxPerAddress, 8);
    EXPECT_EQ(parseOptions({"--listen", ":8081"}).host, "0.0.0.0");
}

TEST(RankdOptions, RefusesBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--db"},
        {"--db", ""},
        {"--listen", "8080"},
        {"--listen", "::1:8080"},
        {"--listen", "127.0.0.1:65536"},
        {"--listen", "127.0.0.1:http"},
        {"--threads", "0"},
        {"--threads", "many"},
        {"--rate-limit", "-1"},
        {"--max-body", "10"},
        {"--board-rows", "101"},
        {"--board-rows", "0"},
        {"--read-timeout", "0"},
        {"--country-header", "X Country"},
        {"--log"},
        {"--user"},
        {"--max-connections", "0"},
        {"--max-connections-per-address", "0"},
        {"--max-connections-per-address", "x"},
        {"--user", ""},
        {"--trust-forwarded-for=yes"},
        {"--reuse-port=1"},
        {"--bogus"},
        {"serve"},
    };
    for (const auto& args : bad) {
        const Options o = parseOptions(args);
        EXPECT_EQ(o.mode, Options::Mode::Error) << args[0];
        EXPECT_FALSE(o.error.empty()) << args[0];
    }
}

TEST(RankdOptions, HelpListsEveryFlag) {
    const std::string usage = rankd::usageText();
    for (const char* flag :
         {"--db", "--listen", "--threads", "--rate-limit", "--submit-limit", "--max-body",
          "--board-rows", "--read-timeout", "--trust-forwarded-for", "--reuse-port",
          "--country-header", "--log", "--ready-file", "--user", "--max-connections",
          "--max-connections-per-address", "--help", "--version"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    EXPECT_NE(usage.find("refuses to run as root"), std::string::npos);
    EXPECT_NE(usage.find("0600"), std::string::npos);
    EXPECT_EQ(parseOptions({"--help"}).mode, Options::Mode::Help);
    EXPECT_EQ(parseOptions({"--version"}).mode, Options::Mode::Version);
}

TEST(RankdOptions, AllowOriginTakesWholeOriginsOnly) {
    const Options o = parseOptions({"--allow-origin", "https://Play.Example.org/",
                                    "--allow-origin=http://127.0.0.1:8000", "--allow-origin",
                                    "http://[::1]:9000"});
    ASSERT_EQ(o.mode, Options::Mode::Serve) << o.error;
    EXPECT_EQ(o.allowOrigins,
              (std::vector<std::string>{"https://play.example.org", "http://127.0.0.1:8000",
                                        "http://[::1]:9000"}));
    EXPECT_TRUE(parseOptions({}).allowOrigins.empty());
    for (const char* bad : {"*", "null", "", "example.org", "ftp://example.org",
                            "https://example.org/game", "https://example.org?x=1",
                            "https://exa mple.org", "https://", "https://example.org\r\nX: 1"}) {
        const Options refused = parseOptions({"--allow-origin", bad});
        EXPECT_EQ(refused.mode, Options::Mode::Error) << bad;
        EXPECT_NE(refused.error.find("--allow-origin"), std::string::npos) << bad;
    }
    EXPECT_EQ(parseOptions({"--allow-origin"}).mode, Options::Mode::Error);
    EXPECT_NE(rankd::usageText().find("--allow-origin"), std::string::npos);
}

TEST(RankdOptions, SubmissionAllowancesPerUserIdAndPerAddress) {
    const Options defaults = parseOptions({});
    EXPECT_GT(defaults.userSubmitLimit, 0);
    EXPECT_GT(defaults.submitLimit, defaults.userSubmitLimit);  // an address holds many players
    const Options o = parseOptions({"--user-submit-limit", "3", "--submit-limit=50"});
    ASSERT_EQ(o.mode, Options::Mode::Serve) << o.error;
    EXPECT_EQ(o.userSubmitLimit, 3);
    EXPECT_EQ(o.submitLimit, 50);
    EXPECT_EQ(parseOptions({"--user-submit-limit", "0"}).userSubmitLimit, 0);
    for (const char* bad : {"-1", "x", "", "1000001"})
        EXPECT_EQ(parseOptions({"--user-submit-limit", bad}).mode, Options::Mode::Error) << bad;
    EXPECT_NE(rankd::usageText().find("--user-submit-limit"), std::string::npos);
}

// Runs the program to its end (as "nobody" under root) and answers its exit status.
int run(std::vector<std::string> args) {
    rankd_test::TempDir tmp;
    return rankd_test::runToEnd(std::move(args), tmp / "out").exitCode;
}

TEST(RankdProgram, ExitsWithAClearCodeForEachKindOfFailure) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(run({"--bogus"}), 2);
    EXPECT_EQ(run({"--db", "/nonexistent-folder/ranks.sqlite", "--listen", "127.0.0.1:0"}), 1);
}

TEST(RankdProgram, NamesItsReleaseOnOneLine) {
    rankd_test::TempDir tmp;
    EXPECT_EQ(rankd_test::runToEnd({"--version"}, tmp / "out").exitCode, 0);
    EXPECT_EQ(rankd_test::readWhole(tmp / "out"), "vardelune-rankd 2.0.3\n");
}

TEST(RankdProgram, StopsCleanlyOnSigterm) {
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess p(tmp / "r.sqlite", tmp / "log");
    ASSERT_TRUE(p.start());
    // This is a raw wait status: a process ended by the signal's default action would fail
    // WIFEXITED, so passing shows that the program handled SIGTERM and exited by itself.
    const int status = p.kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(p.log().find("stopping on SIGTERM"), std::string::npos) << p.log();
}

}  // namespace
