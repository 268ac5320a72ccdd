// The real program on loopback, where the machine decides: a port that is taken, two services
// sharing one SQLite file.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "server/Store.h"
#include "server/rankd_process.h"

namespace {

// A listening socket on a free loopback port, set up as another program might have it.
class HeldPort {
public:
    explicit HeldPort(bool reusePort) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (reusePort)
            setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(fd_, 16) == 0 && getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~HeldPort() { close(fd_); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(RankdPort, RefusesATakenPortWithAClearLineAndAFailingExit) {
    struct Case {
        const char* holder;
        bool reusePort;
    };
    for (const Case& c : {Case{"a plain listener", false}, Case{"a SO_REUSEPORT listener", true}}) {
        rankd_test::TempDir tmp;
        HeldPort held(c.reusePort);
        ASSERT_GT(held.port(), 0) << c.holder;
        const rankd_test::Ended ended =
            rankd_test::runToEnd({"--db", tmp / "r.sqlite", "--listen",
                                  "127.0.0.1:" + std::to_string(held.port()), "--log", tmp / "log"},
                                 tmp / "out");
        EXPECT_EQ(ended.exitCode, 1) << c.holder << "\n" << ended.output;
        EXPECT_NE(
            ended.output.find("127.0.0.1:" + std::to_string(held.port()) + " is already in use"),
            std::string::npos)
            << c.holder << "\n"
            << ended.output;
        EXPECT_EQ(std::count(ended.output.begin(), ended.output.end(), '\n'), 1) << ended.output;
    }
}

TEST(RankdPort, RefusesThePortOfAnotherService) {
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess first(tmp / "a.sqlite", tmp / "a.log");
    ASSERT_TRUE(first.start()) << first.log();
    const rankd_test::Ended second =
        rankd_test::runToEnd({"--db", tmp / "b.sqlite", "--listen",
                              "127.0.0.1:" + std::to_string(first.port()), "--log", tmp / "b.log"},
                             tmp / "out");
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find("already in use"), std::string::npos) << second.output;
    // The first one goes on serving every request.
    httplib::Client c("127.0.0.1", first.port());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.Get("/healthz")->status, 200);
}

TEST(RankdPort, SharesAPortOnlyWhenAskedTo) {
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess first(tmp / "a.sqlite", tmp / "a.log", {"--reuse-port"});
    ASSERT_TRUE(first.start()) << first.log();
    const std::string listen = "127.0.0.1:" + std::to_string(first.port());
    rankd_test::RankdProcess second(tmp / "b.sqlite", tmp / "b.log",
                                    {"--listen", listen, "--reuse-port"});
    EXPECT_TRUE(second.start()) << second.log();
    EXPECT_EQ(second.port(), first.port());
    const rankd_test::Ended third = rankd_test::runToEnd(
        {"--db", tmp / "c.sqlite", "--listen", listen, "--log", tmp / "c.log"}, tmp / "out");
    EXPECT_EQ(third.exitCode, 1) << third.output;
}

TEST(RankdSharedFile, TwoServicesStartingAtOnceOnANewFileBothStart) {
    for (int round = 0; round < 3; ++round) {
        rankd_test::TempDir tmp;
        rankd_test::RankdProcess a(tmp / "r.sqlite", tmp / "a.log");
        rankd_test::RankdProcess b(tmp / "r.sqlite", tmp / "b.log");
        bool startedA = false, startedB = false;
        std::thread other([&] { startedB = b.start(); });
        startedA = a.start();
        other.join();
        EXPECT_TRUE(startedA) << round << a.log();
        EXPECT_TRUE(startedB) << round << b.log();
    }
}

TEST(RankdSharedFile, TwoServicesOnOneSqliteFileShowOneBoard) {
    rankd_test::TempDir tmp;
    const std::vector<std::string> open = {"--rate-limit", "0", "--submit-limit", "0"};
    rankd_test::RankdProcess a(tmp / "r.sqlite", tmp / "a.log", open);
    rankd_test::RankdProcess b(tmp / "r.sqlite", tmp / "b.log", open);
    ASSERT_TRUE(a.start()) << a.log();
    ASSERT_TRUE(b.start()) << b.log();
    httplib::Client ca("127.0.0.1", a.port()), cb("127.0.0.1", b.port());
    std::set<std::string> ranks;
    for (int i = 0; i < 20; ++i) {
        httplib::Client& c = i % 3 == 0 ? ca : cb;  // split 7 / 13
        auto r = c.Post("/Vardelune_speed.php",
                        "recieve=p" + std::to_string(i) + "-P-" + std::to_string(100 + i) + "-",
                        "text/plain");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        // Each new player, the best so far, is first of one more player whichever service
        // took it.
        EXPECT_NE(r->body.find("&&&&&1/" + std::to_string(i + 1) + "||"), std::string::npos)
            << i << ": " << r->body;
    }
    const auto viewA = ca.Post("/Vardelune_speed.php", "null", "text/plain");
    const auto viewB = cb.Post("/Vardelune_speed.php", "null", "text/plain");
    ASSERT_TRUE(viewA && viewB);
    EXPECT_EQ(viewA->body, viewB->body);
    EXPECT_EQ(std::count(viewA->body.begin(), viewA->body.end(), '|'), 2 * 21) << viewA->body;
    a.kill(SIGTERM);
    b.kill(SIGTERM);
    EXPECT_EQ(rankd::openStore(tmp / "r.sqlite", 1)->playerCount(2), 20);
}

}  // namespace
