// Files and user: what the service creates is readable by its user alone, and it does not
// run as root; started as root with --user it binds the port, then becomes that user.

#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <sys/stat.h>

#include <fstream>

#include "server/RequestLog.h"
#include "server/rankd_process.h"

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

uid_t ownerOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// The effective user id of a running process, from /proc.
uid_t userOfProcess(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            uid_t real = 0, effective = 0;
            fields >> real >> effective;
            return effective;
        }
    return static_cast<uid_t>(-1);
}

TEST(RankdFiles, TheLogIsCreatedForItsUserAlone) {
    rankd_test::TempDir tmp;
    rankd::RequestLog log(tmp / "requests.log");
    ASSERT_TRUE(log.isOpen());
    log.line("x");
    EXPECT_EQ(modeOf(tmp / "requests.log"), 0600u);
}

TEST(RankdFiles, TheDatabaseAndTheLogAreCreated0600) {
    struct Case {
        const char* how;
        bool asRoot;
    };
    const passwd* nobody = getpwnam("nobody");
    for (const Case& c : {Case{"as its own user", false}, Case{"as root with --user", true}}) {
        if (c.asRoot && (geteuid() != 0 || !nobody))
            continue;  // only root can show the drop
        rankd_test::TempDir tmp;
        rankd_test::RankdProcess service(
            tmp / "r.sqlite", tmp / "log",
            c.asRoot ? std::vector<std::string>{"--user", "nobody"} : std::vector<std::string>{});
        if (c.asRoot)
            service.runAsRoot();
        ASSERT_TRUE(service.start()) << c.how << service.log();
        httplib::Client client("127.0.0.1", service.port());
        ASSERT_EQ(client.Post("/Vardelune_normal.php", "recieve=u-Kim-10-", "text/plain")->status,
                  200);
        for (const std::string& f : {tmp / "r.sqlite", tmp / "r.sqlite-wal", tmp / "log"})
            EXPECT_EQ(modeOf(f), 0600u) << c.how << ": " << f;
        if (geteuid() == 0) {
            // Run and owned by the unprivileged user, whichever way it was started.
            EXPECT_EQ(userOfProcess(service.pid()), nobody->pw_uid) << c.how;
            EXPECT_EQ(ownerOf(tmp / "r.sqlite"), nobody->pw_uid) << c.how;
            EXPECT_EQ(ownerOf(tmp / "log"), nobody->pw_uid) << c.how;
        }
    }
}

TEST(RankdUser, RefusesRootAndUsersItCannotBecome) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"root without --user", {}, "refusing to run as root"},
        {"an unknown user", {"--user", "no-such-user-here"}, "no such user"},
        {"root itself", {"--user", "root"}, "other than root"},
    };
    for (const Case& c : cases) {
        rankd_test::TempDir tmp;
        std::vector<std::string> args = {"--db",        tmp / "r.sqlite", "--listen",
                                         "127.0.0.1:0", "--log",          tmp / "log"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const rankd_test::Ended ended =
            rankd_test::runToEnd(args, tmp / "out", std::chrono::seconds(20), true);
        EXPECT_EQ(ended.exitCode, 1) << c.what << "\n" << ended.output;
        EXPECT_NE(ended.output.find(c.says), std::string::npos) << c.what << "\n" << ended.output;
        // Nothing created.
        EXPECT_FALSE(std::filesystem::exists(tmp / "r.sqlite")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(tmp / "log")) << c.what;
    }
}

TEST(RankdUser, AnUnprivilegedServiceCannotBecomeAnotherUser) {
    if (geteuid() != 0 || !getpwnam("nobody") || !getpwnam("daemon"))
        GTEST_SKIP() << "needs root and the users nobody and daemon";
    rankd_test::TempDir tmp;
    // runToEnd runs it as nobody under root.
    const rankd_test::Ended ended =
        rankd_test::runToEnd({"--db", tmp / "r.sqlite", "--listen", "127.0.0.1:0", "--log",
                              tmp / "log", "--user", "daemon"},
                             tmp / "out");
    EXPECT_EQ(ended.exitCode, 1) << ended.output;
    EXPECT_NE(ended.output.find("needs the service started as root"), std::string::npos)
        << ended.output;
}

}  // namespace
