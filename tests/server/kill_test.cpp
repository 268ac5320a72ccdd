// The service loses nothing it acknowledged: a score answered with its rank is on the disk
// (or in PostgreSQL) before the answer leaves, so killing the service with SIGKILL in the
// middle of a stream of submissions, again and again, never loses one.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "server/Store.h"
#include "server/pg_cluster.h"
#include "server/rankd_process.h"

namespace {

rankd_test::PgCluster& cluster() {
    static rankd_test::PgCluster c;
    return c;
}

class KillTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            ASSERT_TRUE(cluster().ok()) << cluster().error();
            db_ = cluster().freshDatabase();
            ASSERT_FALSE(db_.empty());
        } else {
            db_ = tmp_ / "ranks.sqlite";
        }
    }
    rankd_test::TempDir tmp_;
    std::string db_;
};

TEST_P(KillTest, KeepsEveryAcknowledgedScoreThroughKillsAndRestarts) {
    rankd_test::RankdProcess service(db_, tmp_ / "log",
                                     {"--rate-limit", "0", "--submit-limit", "0"});
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, int>> acknowledged;
    int next = 0;
    int killedWhileBusy = 0;
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(service.start()) << service.log();
        std::atomic<bool> stop{false};
        std::atomic<int> inFlight{0}, answered{0};
        std::vector<std::pair<std::string, int>> mine;
        std::thread client([&, port = service.port()] {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(5, 0);
            while (!stop) {
                const std::string user = "k" + std::to_string(next++);
                const int score = 1000 + next;
                ++inFlight;
                auto r = c.Post("/Vardelune_heavy.php",
                                "recieve=" + user + "-Killed-" + std::to_string(score) + "-",
                                "text/plain");
                --inFlight;
                if (!r)
                    break;  // the service is gone
                if (r->status == 200 && r->body.find("&&&&&") != std::string::npos)
                    mine.emplace_back(user, score);
                ++answered;
            }
        });
        // Kill at a random moment once submissions are flowing: after the first answer, which
        // a loaded machine may take far longer than usual to give.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answered == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 300));
        killedWhileBusy += inFlight.load() > 0;
        service.kill(SIGKILL);
        stop = true;
        client.join();
        ASSERT_FALSE(mine.empty()) << "no submission got through in round " << round;
        acknowledged.insert(acknowledged.end(), mine.begin(), mine.end());
    }
    EXPECT_GT(killedWhileBusy, 0);
    RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));
    std::printf("%zu submissions acknowledged over 6 kills\n", acknowledged.size());

    // A last clean restart, then every acknowledged score must be there.
    ASSERT_TRUE(service.start());
    service.kill(SIGTERM);
    auto store = rankd::openStore(db_, 1);
    for (const auto& [user, score] : acknowledged) {
        auto found = store->find(3, user);
        ASSERT_TRUE(found) << user << " of " << acknowledged.size();
        EXPECT_EQ(found->score, score);
    }
    EXPECT_GE(store->playerCount(3), static_cast<int64_t>(acknowledged.size()));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, KillTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, KillTest, ::testing::Values("postgres"));

}  // namespace
