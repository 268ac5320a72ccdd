// The storage suite, run the same against SQLite and against a real PostgreSQL server (a
// throwaway cluster started by the test program).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "server/Store.h"
#include "server/pg_cluster.h"
#include "server/rankd_process.h"

namespace {

using rankd::openStore;
using rankd::RankStore;
using rankd::Submission;

// Started by the first test that asks for it and then shared by the others, because starting a
// server takes far longer than making a database in it. A run of the SQLite tests alone never
// starts one.
rankd_test::PgCluster& cluster() {
    static rankd_test::PgCluster c;
    return c;
}

// Fills in the country, which no test here looks at, and leaves the time out: that is given to
// submit separately, so a test can decide who came first.
Submission entry(int mode, std::string user, std::string name, int64_t score,
                 std::vector<std::string> heroes = {}) {
    Submission s;
    s.mode = mode;
    s.userId = std::move(user);
    s.name = std::move(name);
    s.country = "ZZ";
    s.score = score;
    s.heroes = std::move(heroes);
    return s;
}

// Runs each test against the database its parameter names, in a store of its own. The tests talk
// only to the RankStore interface, so both databases must give the same results down to the order
// of equal scores.
class StoreSuite : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            // A fatal failure in SetUp keeps googletest from running the test body, so no test
            // goes on with an empty store_.
            ASSERT_TRUE(cluster().ok()) << cluster().error();
            where_ = cluster().freshDatabase();
            ASSERT_FALSE(where_.empty());
        } else {
            where_ = tmp_ / "ranks.sqlite";
        }
        store_ = open();
    }
    // Opens the same place each time it is called, so a test can close and reopen its store or
    // have two at once.
    std::unique_ptr<RankStore> open() { return openStore(where_, 4); }

    rankd_test::TempDir tmp_;
    std::string where_;
    std::unique_ptr<RankStore> store_;
};

TEST_P(StoreSuite, StartsEmpty) {
    EXPECT_TRUE(store_->board(1, 100).empty());
    EXPECT_EQ(store_->playerCount(1), 0);
    EXPECT_FALSE(store_->find(1, "1_2_3_4"));
}

TEST_P(StoreSuite, KeepsOnlyTheBestScoreOfEachPlayerAndMode) {
    // Only the first submission has heroes, so the checks below can tell a whole entry from one
    // put together out of two.
    const std::vector<std::string> heroes = {"1_1/45/12/48/500/1/0/1", "2_1/54/5/34/500/1/0/1"};
    rankd::Standing s = store_->submit(entry(1, "u1", "Kim", 500, heroes), 1000);
    EXPECT_EQ(s.rank, 1);
    EXPECT_EQ(s.total, 1);

    store_->submit(entry(1, "u1", "Kim later", 300), 2000);  // worse: the best stays whole
    auto found = store_->find(1, "u1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 500);
    EXPECT_EQ(found->name, "Kim");
    EXPECT_EQ(found->heroes, heroes[0] + "^" + heroes[1]);

    store_->submit(entry(1, "u1", "Kim best", 800), 3000);  // better: replaces all of it
    found = store_->find(1, "u1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 800);
    EXPECT_EQ(found->name, "Kim best");
    // The better score came without heroes, so the old ones must be gone and not stay beside the
    // new score.
    EXPECT_EQ(found->heroes, "");
    EXPECT_EQ(store_->playerCount(1), 1);
}

TEST_P(StoreSuite, RanksFollowTheBoardOrderWithEarlierScoresFirstAmongEquals) {
    store_->submit(entry(1, "a", "A", 100, {}), 10);
    store_->submit(entry(1, "b", "B", 200, {}), 20);
    store_->submit(entry(1, "c", "C", 100, {}), 5);
    store_->submit(entry(1, "d", "D", 100, {}), 10);  // same time as "a": the id decides
    // B leads with 200. The other three have 100: C came first at 5, and A and D both at 10, where
    // "a" sorts before "d".
    const auto board = store_->board(1, 100);
    ASSERT_EQ(board.size(), 4u);
    const std::vector<std::string> order = {board[0].name, board[1].name, board[2].name,
                                            board[3].name};
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A", "D"}));
    // A worse submission changes nothing and answers the player's standing on that board.
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"b", 1}, {"c", 2}, {"a", 3}, {"d", 4}};
    for (const auto& [user, rank] : expected) {
        // 0 is below every score on the board, so this only asks for the standing; were it stored,
        // the ranks of the later players would shift.
        const rankd::Standing s = store_->submit(entry(1, user, "?", 0), 99);
        EXPECT_EQ(s.rank, rank) << user;
        EXPECT_EQ(s.total, 4);
    }
}

// Every player's rank against the board order worked out here: the best, the last, ties
// at both ends and across the edges of the histogram's bands, and a player who moves.
TEST_P(StoreSuite, RanksEveryPlayerOfASeededBoardExactly) {
    struct Player {
        std::string id;
        int64_t score;
        int64_t at;
    };
    std::vector<Player> players = {
        {"top_a", 2'000'000, 5}, {"top_b", 2'000'000, 3}, {"top_c", 2'000'000, 3},
        {"edge_a", 2047, 9},     {"edge_b", 2048, 9},     {"edge_c", 4095, 9},
        {"edge_d", 4096, 9},     {"low_a", 0, 1},         {"low_b", 0, 2},
    };
    for (int i = 0; i < 50; ++i)
        players.push_back({"p" + std::to_string(i), 1 + (i * 7919 * 37) % 1'999'999, 100 + i % 7});
    for (const Player& p : players)
        store_->submit(entry(2, p.id, "P", p.score), p.at);
    auto expected = [&players] {
        std::vector<Player> order = players;
        std::sort(order.begin(), order.end(), [](const Player& a, const Player& b) {
            if (a.score != b.score)
                return a.score > b.score;
            if (a.at != b.at)
                return a.at < b.at;
            return a.id < b.id;
        });
        std::map<std::string, int64_t> rank;
        for (size_t i = 0; i < order.size(); ++i)
            rank[order[i].id] = static_cast<int64_t>(i) + 1;
        return rank;
    };
    auto check = [&](const char* when) {
        const auto rank = expected();
        for (const Player& p : players) {
            // A worse score changes nothing and answers the standing.
            const rankd::Standing s = store_->submit(entry(2, p.id, "?", 0), 999);
            EXPECT_EQ(s.rank, rank.at(p.id)) << when << ": " << p.id;
            EXPECT_EQ(s.total, static_cast<int64_t>(players.size())) << when;
        }
    };
    check("seeded");
    EXPECT_EQ(expected().at("top_b"), 1);
    EXPECT_EQ(expected().at("low_b"), static_cast<int64_t>(players.size()));
    // The last player takes the top, earliest among the equal best.
    const rankd::Standing moved = store_->submit(entry(2, "low_b", "L", 2'000'000), 1);
    EXPECT_EQ(moved.rank, 1);
    players[8] = {"low_b", 2'000'000, 1};
    check("after the last took the top");
    EXPECT_EQ(store_->playerCount(2), static_cast<int64_t>(players.size()));
}

// Submissions arriving together are written together (one commit for those waiting, on
// SQLite); each is still stored once, counted once and ranked exactly.
TEST_P(StoreSuite, SubmissionsArrivingTogetherAreEachStoredAndRanked) {
    constexpr int kThreads = 8, kEach = 12;
    std::vector<std::thread> threads;
    std::atomic<int> wrongTotals{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const rankd::Standing s = store_->submit(
                    entry(4, "g" + std::to_string(t * 100 + i), "G", 1000 * t + i), t * 100 + i);
                wrongTotals += s.total < 1 || s.total > kThreads * kEach || s.rank > s.total;
                // The same player again, better: replaced, not counted twice.
                if (i % 4 == 0)
                    store_->submit(
                        entry(4, "g" + std::to_string(t * 100 + i), "G", 1000 * t + i + 500),
                        t * 100 + i);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrongTotals, 0);
    EXPECT_EQ(store_->playerCount(4), kThreads * kEach);
    // Every rank against the order worked out here.
    std::vector<std::pair<int64_t, std::string>> order;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            order.emplace_back(-(1000 * t + i + (i % 4 == 0 ? 500 : 0)),
                               "g" + std::to_string(t * 100 + i));
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < order.size(); k += 7) {
        const rankd::Standing s = store_->submit(entry(4, order[k].second, "?", 0), 0);
        EXPECT_EQ(s.rank, static_cast<int64_t>(k) + 1) << order[k].second;
        EXPECT_EQ(s.total, kThreads * kEach);
    }
}

TEST_P(StoreSuite, KeepsTheModesApart) {
    // The same user id on two boards makes two entries, neither of which replaces the other.
    store_->submit(entry(1, "u", "One", 10), 1);
    store_->submit(entry(4, "u", "Four", 40), 1);
    EXPECT_EQ(store_->playerCount(1), 1);
    EXPECT_EQ(store_->playerCount(2), 0);
    EXPECT_EQ(store_->find(4, "u")->score, 40);
    EXPECT_EQ(store_->board(1, 100)[0].name, "One");
}

TEST_P(StoreSuite, BoardHoldsTheBestUpToTheLimit) {
    for (int i = 0; i < 120; ++i)
        store_->submit(entry(2, "p" + std::to_string(i), "P", i * 10), i);
    const auto board = store_->board(2, 100);
    // The scores run from 0 to 1190 in tens. The best hundred belong to p20 up to p119, so the
    // last row has 200.
    ASSERT_EQ(board.size(), 100u);
    EXPECT_EQ(board.front().score, 1190);
    EXPECT_EQ(board.back().score, 200);
}

TEST_P(StoreSuite, TextsComeBackExactlyAsStored) {
    // Statements take every value as a parameter: SQL in a name is only text.
    const std::vector<std::string> names = {"Robert'); DROP TABLE best_scores; --",
                                            "\"quoted\" \\ % _ ;", "김철수", "' OR '1'='1"};
    for (size_t i = 0; i < names.size(); ++i)
        store_->submit(entry(3, "n" + std::to_string(i), names[i], 100 + int(i)), int(i));
    int i = 0;
    for (const std::string& name : names) {
        auto found = store_->find(3, "n" + std::to_string(i++));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, name);
    }
    EXPECT_EQ(store_->playerCount(3), 4);
    // An id is looked up as plain text too; pasted into the statement, this one would match every
    // row.
    EXPECT_FALSE(store_->find(3, "' OR '1'='1"));
}

TEST_P(StoreSuite, ReopenedStoreHasEverything) {
    store_->submit(entry(1, "keep", "Kept", 1234), 1);
    // The first store is gone before the second opens, so what is found can only come from the
    // database.
    store_.reset();
    auto again = open();
    auto found = again->find(1, "keep");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 1234);
}

TEST_P(StoreSuite, TwoServicesShareOneDatabase) {
    auto other = open();  // a second service on the same database
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Two threads write through each store, so the writes meet both inside one service and
        // between the two.
        RankStore* s = t % 2 ? other.get() : store_.get();
        // Takes s and t by value, as both change or end with the loop while the threads are still
        // running.
        threads.emplace_back([s, t] {
            for (int i = 0; i < 25; ++i) {
                s->submit(entry(1, "u" + std::to_string(t * 100 + i), "P", i), i);
                // Everyone also fights over one player: the highest score must win.
                s->submit(entry(1, "shared", "S", t * 1000 + i), i);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // The four threads use the ids 0 to 24, 100 to 124, 200 to 224 and 300 to 324, which makes 100
    // players, and "shared" is one more.
    EXPECT_EQ(store_->playerCount(1), 101);
    EXPECT_EQ(other->playerCount(1), 101);
    // The highest score comes from the last round of thread 3: 3 * 1000 + 24. A store that read
    // the old best and wrote in two separate steps could let a lower score land on top of it.
    EXPECT_EQ(store_->find(1, "shared")->score, 3024);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(other->find(1, "u" + std::to_string(t * 100 + i)));
}

// A rank is summed from whichever end of the score's band is nearer: players on both sides
// of the middle of one band, ties among them, and the neighbouring bands.
TEST_P(StoreSuite, RanksPlayersOfOneBandFromEitherEnd) {
    const int64_t base = 5 * rankd::kScoreBand;
    const std::vector<int64_t> offsets = {-1, 0, 1, 500, 1023, 1023, 1024, 1025, 1500, 2047, 2048};
    std::vector<int64_t> scores;
    for (size_t i = 0; i < offsets.size(); ++i) {
        scores.push_back(base + offsets[i]);
        store_->submit(entry(3, "b" + std::to_string(i), "P", base + offsets[i]),
                       static_cast<int64_t>(i));
    }
    for (size_t i = 0; i < scores.size(); ++i) {
        // Ahead: every higher score, and an equal one reached earlier.
        int64_t ahead = 0;
        for (size_t j = 0; j < scores.size(); ++j)
            ahead += scores[j] > scores[i] || (scores[j] == scores[i] && j < i);
        const rankd::Standing st = store_->submit(entry(3, "b" + std::to_string(i), "?", 0), 99);
        EXPECT_EQ(st.rank, ahead + 1) << "offset " << offsets[i];
        EXPECT_EQ(st.total, static_cast<int64_t>(scores.size()));
    }
}

// The submission allowance: a bucket per user id and a larger one per address, in the
// database, so two services on it count together. Time is the store's argument here.
TEST_P(StoreSuite, CountsTheSubmissionAllowancePerUserAndAddressAcrossServices) {
    auto other = open();
    rankd::Allowance allowance;
    allowance.address = "198.51.100.7";
    allowance.perUser = {60, 3};      // one a second, three at once
    allowance.perAddress = {120, 5};  // two a second, five at once
    RankStore* services[] = {store_.get(), other.get()};
    const int64_t t0 = 1'000'000;
    struct Step {
        const char* user;
        int64_t at;
        const char* refusedBy;  // nullptr: taken
    };
    const std::vector<Step> steps = {
        {"kim", t0, nullptr},
        {"kim", t0, nullptr},
        {"kim", t0, nullptr},
        {"kim", t0, "user id"},       // the user's three are gone, on whichever service
        {"bob", t0, nullptr},         // the address's fourth
        {"eve", t0, nullptr},         // and fifth
        {"ann", t0, "address"},       // the address's five are gone
        {"kim", t0 + 1000, nullptr},  // a second later: one more for kim, two for the address
        {"ann", t0 + 1000, nullptr},
        {"bob", t0 + 1000, "address"},
        {"ann", t0 + 60'000, nullptr},  // a minute later everything is full again
    };
    int taken = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        const rankd::Admitted a = services[i % 2]->submitIfAllowed(
            entry(1, st.user, "P", 100 + static_cast<int64_t>(i)), allowance, st.at);
        if (st.refusedBy) {
            EXPECT_FALSE(a.standing) << i;
            EXPECT_STREQ(a.refusedBy, st.refusedBy) << i;
        } else {
            ASSERT_TRUE(a.standing) << i << " " << (a.refusedBy ? a.refusedBy : "");
            ++taken;
        }
    }
    // A refusal stores nothing: kim's best is the last score taken.
    EXPECT_EQ(store_->find(1, "kim")->score, 107);
    EXPECT_EQ(store_->playerCount(1), 4);
    // Another address has its own bucket; the user's is the same whatever the address.
    rankd::Allowance elsewhere = allowance;
    elsewhere.address = "203.0.113.9";
    EXPECT_TRUE(store_->submitIfAllowed(entry(1, "zed", "Z", 1), elsewhere, t0).standing);
    EXPECT_STREQ(store_->submitIfAllowed(entry(1, "kim", "K", 1), elsewhere, t0 + 1000).refusedBy,
                 "user id");
    // No limit refuses nothing, and forgotten buckets start full.
    EXPECT_TRUE(store_->submitIfAllowed(entry(1, "kim", "K", 1), rankd::Allowance{}, t0).standing);
    store_->forgetAllowances(t0 + 60'001);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            other->submitIfAllowed(entry(1, "kim", "K", 1), allowance, t0 + 60'002).standing)
            << i;
}

// The suite is instantiated once for each database, so a test filter can pick one of them, for
// example where no PostgreSQL is installed.
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreSuite, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, StoreSuite, ::testing::Values("postgres"));

TEST(SqliteStore, UsesWriteAheadLogging) {
    rankd_test::TempDir tmp;
    auto store = openStore(tmp / "r.sqlite", 2);
    sqlite3* db = nullptr;
    // A connection of the test's own can see the mode because SQLite records write-ahead logging
    // in the database file, unlike its other journal modes.
    ASSERT_EQ(sqlite3_open((tmp / "r.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(SqliteStore, RanksADatabaseFromBeforeTheHistogram) {
    rankd_test::TempDir tmp;
    const std::string path = tmp / "old.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The schema before the histogram, with scores in it.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE best_scores (mode INTEGER NOT NULL, user_id TEXT NOT NULL,"
                           " name TEXT NOT NULL, country TEXT NOT NULL, score BIGINT NOT NULL,"
                           " heroes TEXT NOT NULL, achieved_at BIGINT NOT NULL,"
                           " PRIMARY KEY (mode, user_id));"
                           "INSERT INTO best_scores VALUES (1, 'a', 'A', 'ZZ', 5000, '', 1),"
                           " (1, 'b', 'B', 'ZZ', 90, '', 1), (1, 'c', 'C', 'ZZ', 90, '', 0),"
                           " (3, 'a', 'A', 'ZZ', 7, '', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = openStore(path, 2);
    const struct {
        int mode;
        const char* user;
        int64_t rank, total;
    } cases[] = {{1, "a", 1, 3}, {1, "c", 2, 3}, {1, "b", 3, 3}, {3, "a", 1, 1}};
    for (const auto& c : cases) {
        const rankd::Standing s = store->submit(entry(c.mode, c.user, "?", 0), 9);
        EXPECT_EQ(s.rank, c.rank) << c.mode << c.user;
        EXPECT_EQ(s.total, c.total) << c.mode << c.user;
    }
    // A new player is counted on top of the rebuilt histogram, once.
    EXPECT_EQ(store->submit(entry(1, "d", "D", 100), 9).rank, 2);
    EXPECT_EQ(openStore(path, 1)->submit(entry(1, "d", "?", 0), 9).total, 4);
}

TEST(SqliteStore, ReportsAnUnusableFile) {
    // SQLite creates a missing file but not a missing folder, so this cannot be opened.
    EXPECT_THROW(openStore("/nonexistent-folder/ranks.sqlite", 1), rankd::StoreError);
}

TEST(PostgresStoreConnect, ReportsAnUnreachableServer) {
    // A host that starts with a slash is a folder of Unix sockets to libpq, so no network is
    // needed to fail. The error has to come from openStore itself and not wait for the first
    // query.
    EXPECT_THROW(openStore("postgresql:///x?host=/nonexistent-socket-dir&connect_timeout=2", 1),
                 rankd::StoreError);
}

}  // namespace

namespace {

// The version a board kept in memory is checked against changes with every commit, whichever
// service on the file made it, the moment it is acknowledged: alone on its file a store counts
// its own commits, and a second store may write only once the first has seen it come.
TEST(SqliteStore, AVersionChangesWithEveryCommitOfAnyServiceOnTheFile) {
    rankd_test::TempDir tmp;
    const std::string path = tmp / "r.sqlite";
    auto a = openStore(path, 2);
    auto v = a->version();
    ASSERT_TRUE(v);
    EXPECT_EQ(a->version(), v);  // no commit, no change
    a->submit(entry(1, "a0", "A", 10), 1);
    EXPECT_NE(a->version(), v);
    for (int round = 0; round < 3; ++round) {
        auto b = openStore(path, 2);  // comes, writes, goes
        for (int i = 0; i < 10; ++i) {
            v = a->version();
            RankStore& writer = i % 2 ? *a : *b;
            writer.submit(entry(1, "p" + std::to_string(round * 100 + i), "P", 20 + i), 2 + i);
            EXPECT_NE(a->version(), v) << round << " " << i;
            EXPECT_NE(b->version(), v) << round << " " << i;
        }
    }
    EXPECT_EQ(a->playerCount(1), 31);
    // A tool other than a service writing the file is seen too, if a little later.
    v = a->version();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(
        sqlite3_exec(db, "DELETE FROM best_scores WHERE user_id = 'a0'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (a->version() == v && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(a->version(), v);
}

TEST(SqliteStore, AReaderSeesEveryWriteOfAnotherStoreAtOnce) {
    rankd_test::TempDir tmp;
    const std::string path = tmp / "r.sqlite";
    auto a = openStore(path, 4);
    auto b = openStore(path, 4);
    std::atomic<bool> stop{false};
    std::atomic<int> missed{0};
    // A reader of `a` that never sees b's acknowledged writes would keep a stale board.
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            const auto before = a->version();
            b->submit(entry(2, "w" + std::to_string(i), "W", i), i);
            if (a->version() == before)
                ++missed;
        }
        stop = true;
    });
    std::thread views([&] {
        while (!stop)
            a->version();
    });
    writer.join();
    views.join();
    EXPECT_EQ(missed, 0);
}

}  // namespace
