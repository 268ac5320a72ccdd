// The health check tells the truth about writes: it fails when the store cannot take one (a
// read-only file, a full disk, a database turned read-only), and the service does not start
// on a database it cannot write.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "server/Service.h"
#include "server/Store.h"
#include "server/pg_cluster.h"
#include "server/rankd_process.h"

namespace {

// A real SQLite store whose writes can be made to fail, as a disk gone bad would.
class FailingStore final : public rankd::RankStore {
public:
    explicit FailingStore(std::unique_ptr<rankd::RankStore> inner) : inner_(std::move(inner)) {}
    std::atomic<bool> refuse{false};
    std::atomic<int> checks{0};

    rankd::Standing submit(const rankd::Submission& s, int64_t nowMs) override {
        if (refuse)
            throw rankd::StoreError("disk I/O error");
        return inner_->submit(s, nowMs);
    }
    std::vector<rankd::BoardRow> board(int mode, int limit) override {
        return inner_->board(mode, limit);
    }
    int64_t playerCount(int mode) override { return inner_->playerCount(mode); }
    std::optional<rankd::StoredScore> find(int mode, const std::string& userId) override {
        return inner_->find(mode, userId);
    }
    const char* backendName() const override { return "failing"; }
    void checkWritable(int64_t nowMs) override {
        ++checks;
        if (refuse)
            throw rankd::StoreError("disk I/O error");
        inner_->checkWritable(nowMs);
    }

private:
    std::unique_ptr<rankd::RankStore> inner_;
};

class HealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_unique<FailingStore>(rankd::openStore(tmp_ / "r.sqlite", 2));
        log_ = std::make_unique<rankd::RequestLog>(tmp_ / "log");
        rankd::Options o;
        o.threads = 2;
        o.rateLimit = 0;
        o.submitLimit = 0;
        service_ = std::make_unique<rankd::RankService>(*store_, o, *log_);
        const int port = service_->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread_ = std::thread([this] { service_->serve(); });
        std::atomic<bool> never{false};
        service_->waitUntilServing(never);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    void TearDown() override {
        service_->stop();
        thread_.join();
    }
    int health() {
        auto r = client_->Get("/healthz");
        return r ? r->status : 0;
    }
    // Polls the health check for up to three seconds until it answers `status`.
    bool becomes(int status) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            if (health() == status)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    rankd_test::TempDir tmp_;
    std::unique_ptr<FailingStore> store_;
    std::unique_ptr<rankd::RequestLog> log_;
    std::unique_ptr<rankd::RankService> service_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
};

TEST_F(HealthTest, FailsWhileTheStoreRefusesWritesAndRecovers) {
    EXPECT_EQ(health(), 200);
    store_->refuse = true;
    EXPECT_TRUE(becomes(503));
    store_->refuse = false;
    EXPECT_TRUE(becomes(200));
    const std::string log = rankd_test::readWhole(tmp_ / "log");
    EXPECT_NE(log.find("the database takes no writes: disk I/O error"), std::string::npos) << log;
    EXPECT_NE(log.find("the database takes writes again"), std::string::npos) << log;
}

TEST_F(HealthTest, AFailedSubmissionIsSeenByTheNextCheck) {
    EXPECT_EQ(health(), 200);
    store_->refuse = true;
    auto r = client_->Post("/Vardelune_normal.php", "recieve=u1-Kim-10-", "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(health(), 503);  // at once, not a second later
}

// FailingStore gives no version, as a PostgreSQL shared with other services: the board kept
// between views still shows an accepted submission at once.
TEST_F(HealthTest, ABoardWithoutAVersionShowsTheServicesOwnSubmissions) {
    auto view = [this] {
        return client_->Post("/Vardelune_normal.php", "null", "text/plain")->body;
    };
    EXPECT_EQ(view(), "vardelune-rankd&&&&&view||");
    auto r = client_->Post("/Vardelune_normal.php", "recieve=u1-Kim-10-", "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "vardelune-rankd&&&&&1/1||ZZ^Kim^10||");
    EXPECT_EQ(view(), "vardelune-rankd&&&&&view||ZZ^Kim^10||");
}

TEST_F(HealthTest, APollingBalancerCausesAtMostAWriteASecond) {
    const int before = store_->checks;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(health(), 200);
    EXPECT_LE(store_->checks - before, 2);
}

// Started as a real installation runs it: not as root (rankd_process.h).
TEST(RankdWritable, RefusesToStartOnADatabaseItCannotWrite) {
    struct Case {
        const char* what;
        mode_t fileMode;
        mode_t folderMode;
    };
    for (const Case& c :
         {Case{"a read-only file", 0444, 0755},
          Case{"a folder it may not write (no room for the log of writes)", 0644, 0555}}) {
        rankd_test::TempDir tmp;
        const std::string folder = tmp / "db";
        std::filesystem::create_directory(folder);
        const std::string db = folder + "/r.sqlite";
        rankd::openStore(db, 1)->submit({1, "u", "Kim", "ZZ", 10, {}}, 1);
        ASSERT_EQ(chmod(db.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const rankd_test::Ended ended = rankd_test::runToEnd(
            {"--db", db, "--listen", "127.0.0.1:0", "--log", tmp / "log"}, tmp / "out");
        EXPECT_EQ(ended.exitCode, 1) << c.what << "\n" << ended.output;
        EXPECT_NE(ended.output.find("r.sqlite"), std::string::npos) << c.what << ended.output;
        EXPECT_EQ(rankd_test::readWhole(tmp / "log").find("listening"), std::string::npos)
            << c.what;
        chmod(folder.c_str(), 0755);
    }
}

TEST(RankdWritable, HealthFailsWhenTheDiskFills) {
    rankd_test::TempDir tmp;
    rankd_test::RankdProcess service(tmp / "r.sqlite", tmp / "log",
                                     {"--rate-limit", "0", "--submit-limit", "0"});
    service.limitFileSize(96 * 1024);
    ASSERT_TRUE(service.start()) << service.log();
    httplib::Client c("127.0.0.1", service.port());
    ASSERT_EQ(c.Get("/healthz")->status, 200);
    int status = 200;
    for (int i = 0; i < 400 && status == 200; ++i) {
        auto r = c.Post("/Vardelune_heavy.php",
                        "recieve=u" + std::to_string(i) + "-" + std::string(18, 'n') + "-10-",
                        "text/plain");
        ASSERT_TRUE(r);
        status = r->status;
    }
    ASSERT_EQ(status, 503) << "the disk never filled";
    EXPECT_EQ(c.Get("/healthz")->status, 503);
    EXPECT_EQ(c.Post("/Vardelune_heavy.php", "null", "text/plain")->status, 200);  // reads go on
}

rankd_test::PgCluster& cluster() {
    static rankd_test::PgCluster c;
    return c;
}

// Runs `sql` on the cluster's own database (not the one under test).
void admin(const std::string& sql) {
    PGconn* c = PQconnectdb(cluster().uri().c_str());
    PGresult* r = PQexec(c, sql.c_str());
    EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
}

TEST(PostgresWritable, FailsWhileTheDatabaseIsReadOnlyAndRefusesToStartOnIt) {
    ASSERT_TRUE(cluster().ok()) << cluster().error();
    const std::string uri = cluster().freshDatabase();
    ASSERT_FALSE(uri.empty());
    const std::string name = uri.substr(14, uri.find("?") - 14);  // postgresql:///NAME?...
    auto store = rankd::openStore(uri, 2);
    EXPECT_NO_THROW(store->checkWritable(1));
    // Turned read-only, and every session dropped, as a fail-over to a standby does.
    auto dropSessions = [&] {
        admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name +
              "' AND pid <> pg_backend_pid()");
    };
    admin("ALTER DATABASE " + name + " SET default_transaction_read_only = on");
    dropSessions();
    for (int i = 0; i < 4; ++i)
        EXPECT_THROW(store->checkWritable(2), rankd::StoreError) << i;
    EXPECT_THROW(rankd::openStore(uri, 1), rankd::StoreError);

    admin("ALTER DATABASE " + name + " SET default_transaction_read_only = off");
    dropSessions();
    bool recovered = false;
    for (int i = 0; i < 4 && !recovered; ++i) {
        try {
            store->checkWritable(3);
            recovered = true;
        } catch (const rankd::StoreError&) {
            // A dropped session is replaced on the next try.
        }
    }
    EXPECT_TRUE(recovered);
}

}  // namespace
