// The SQLite backend: one file in WAL mode, so views read while a submission writes, and every
// commit synced before the answer goes out (synchronous=FULL), so an acknowledged score
// survives a kill or a power cut.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "server/ConnectionPool.h"
#include "server/Store.h"

namespace rankd {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// How often a service alone on its file looks whether another has come, and how stale the
// kept board may be for a tool other than a service (the sqlite3 shell) writing the file.
constexpr std::chrono::milliseconds kPresencePoll{20};
constexpr std::chrono::milliseconds kOutsideWriteLife{1000};

// Locks of the open file (not of the process), so two stores of one process see each other.
bool ofdLock(int fd, short type, off_t byte, bool wait = false) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = byte;
    l.l_len = 1;
    return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) == 0;
}
// Whether another open file description holds a lock on `byte` that a write lock would meet.
bool otherHolds(int fd, off_t byte) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = byte;
    l.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

// Which services have the file open, through locks on a file beside it: every service holds
// a shared lock on byte 1 for its whole life; one alone holds byte 0 exclusively, and a
// service may write only with a shared lock on byte 0. So a newcomer waits until the one
// alone has seen it on byte 1 and given up byte 0, and the one alone may keep its board
// without asking SQLite, counting its own commits.
class Presence {
public:
    explicit Presence(const std::string& path) {
        const std::string file = path + "-services";
        fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw StoreError("cannot open " + file + ": " + std::strerror(errno));
        if (!ofdLock(fd_, F_RDLCK, 1, true))
            throw StoreError("cannot lock " + file + ": " + std::strerror(errno));
        if (ofdLock(fd_, F_WRLCK, 0)) {
            alone_ = true;
            return;
        }
        // Another service is there: wait for it to see this one and share byte 0.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ofdLock(fd_, F_RDLCK, 0)) {
            if (std::chrono::steady_clock::now() > giveUp)
                throw StoreError("another service on " + path + " does not answer (" + file +
                                 " stays locked)");
            std::this_thread::sleep_for(kPresencePoll / 4);
        }
    }
    ~Presence() {
        if (fd_ >= 0)
            close(fd_);
    }
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    bool alone() const { return alone_; }
    // Looks again; true when the answer changed.
    bool look() {
        if (alone_) {
            if (!otherHolds(fd_, 1))
                return false;
            alone_ = false;  // before byte 0 is shared: the newcomer writes only after that
            ofdLock(fd_, F_RDLCK, 0);
            return true;
        }
        if (otherHolds(fd_, 1) || !ofdLock(fd_, F_WRLCK, 0))
            return false;
        alone_ = true;
        return true;
    }

private:
    int fd_ = -1;
    std::atomic<bool> alone_{false};
};

class Connection {
public:
    explicit Connection(const std::string& path) {
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        try {
            exec("PRAGMA synchronous=FULL");
        } catch (const StoreError& e) {
            sqlite3_close(db_);  // the destructor does not run for a half-made connection
            throw StoreError("cannot use " + path + ": " + e.what());
        }
    }
    ~Connection() {
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StoreError(why);
        }
    }

    // The result code instead of an exception, for the statements worth trying again.
    int execCode(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // Gives the first column of the first row, or an empty string when there is none.
    std::string pragmaText(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db_));
        std::string value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(stmt, 0))
                value = reinterpret_cast<const char*>(t);
        sqlite3_finalize(stmt);
        return value;
    }

    // A prepared statement, kept for the connection's life; reset and unbound for reuse.
    sqlite3_stmt* prepared(const char* sql) {
        // The map compares pointers, not text, so `sql` must be a constant that lives as long as
        // the connection. A reused buffer could find the statement of an earlier text.
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
                SQLITE_OK)
                throw StoreError(sqlite3_errmsg(db_));
            it = statements_.emplace(sql, stmt).first;
        }
        sqlite3_reset(it->second);
        // A reset alone keeps the old bindings, so a parameter someone forgot to bind would
        // silently carry the previous value.
        sqlite3_clear_bindings(it->second);
        return it->second;
    }

    // Binds $n by its name: the same statement text serves PostgreSQL.
    void bind(sqlite3_stmt* stmt, int n, int64_t value) {
        check(sqlite3_bind_int64(stmt, index(stmt, n), value));
    }
    void bindReal(sqlite3_stmt* stmt, int n, double value) {
        check(sqlite3_bind_double(stmt, index(stmt, n), value));
    }
    void bind(sqlite3_stmt* stmt, int n, const std::string& value) {
        check(sqlite3_bind_text(stmt, index(stmt, n), value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
    }

    // True when a row is ready, false when the statement has finished. Any other result throws,
    // including a lock that outlasted the busy timeout.
    bool step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw StoreError(sqlite3_errmsg(db_));
    }

    int changes() const { return sqlite3_changes(db_); }

private:
    // SQLite numbers named parameters by first appearance, so "$2" may well have index 1 if the
    // text mentions it first. Index 0 means the name does not occur.
    int index(sqlite3_stmt* stmt, int n) {
        const std::string name = "$" + std::to_string(n);
        const int i = sqlite3_bind_parameter_index(stmt, name.c_str());
        if (i == 0)
            throw StoreError("statement has no parameter " + name);
        return i;
    }
    void check(int rc) {
        if (rc != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

std::string columnText(sqlite3_stmt* stmt, int col) {
    // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of the
    // UTF-8 form. NULL becomes an empty string.
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
             : std::string();
}

// One use of a prepared statement: reset when it goes, so no half-read query keeps its read
// snapshot open (that would pin old data and stop the WAL from being checkpointed).
class Use {
public:
    // Two live uses of the same statement text on one connection would share a single statement,
    // and the second would reset the first.
    Use(Connection& c, const char* sql) : stmt_(c.prepared(sql)) {}
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    operator sqlite3_stmt*() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

class SqliteStore final : public RankStore {
public:
    SqliteStore(const std::string& path, int connections)
        : presence_(path == ":memory:" ? nullptr : std::make_unique<Presence>(path)),
          pool_([path] { return std::make_unique<Connection>(path); }, connections) {
        auto c = pool_.borrow();
        // SQLite opens a file it may not write read-only without a word, and every
        // submission would then fail: the small write at the end finds out at once.
        try {
            // Switching a new file to WAL takes it whole, and SQLite does not wait for that
            // the way it waits for a write lock: a service starting beside another tries again.
            const auto giveUp =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
            for (int rc; (rc = c->execCode("PRAGMA journal_mode=WAL")) != SQLITE_OK;) {
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) ||
                    std::chrono::steady_clock::now() > giveUp)
                    c->exec("PRAGMA journal_mode=WAL");  // throws with SQLite's own message
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (c->pragmaText("PRAGMA journal_mode") != "wal" && path != ":memory:")
                throw StoreError("the database refuses WAL mode");
            // The schema and the histogram under the write lock at once: services starting
            // together on one file wait for each other instead of failing to upgrade a read.
            c->exec("BEGIN IMMEDIATE");
            try {
                c->exec(kSchema);
                Use empty(*c, sql::kHistogramEmpty);
                const bool rebuild = c->step(empty) && sqlite3_column_int64(empty, 0) != 0;
                sqlite3_reset(empty);
                if (rebuild) {
                    c->exec(sql::kRebuildCounts);
                    c->exec(sql::kRebuildBands);
                }
                c->exec("COMMIT");
            } catch (...) {
                try {
                    c->exec("ROLLBACK");
                } catch (const StoreError&) {
                    // Ended by the failed statement already.
                }
                throw;
            }
            writeCheck(*c, 0);
        } catch (const StoreError& e) {
            throw StoreError("cannot write to " + path + ": " + e.what());
        }
        if (path != ":memory:") {  // each connection would be a database of its own
            watcher_ = std::make_unique<Connection>(path);
            looker_ = std::thread([this] { lookForOthers(); });
        }
    }

    ~SqliteStore() override {
        {
            std::lock_guard<std::mutex> lock(lookMutex_);
            stopLooking_ = true;
        }
        lookWake_.notify_all();
        if (looker_.joinable())
            looker_.join();
    }

    // Counts this store's commits, and every change data_version shows: asked of SQLite on
    // each call while other services share the file, and at most once a second while this
    // one is alone (for tools other than a service writing the file).
    std::optional<uint64_t> version() override {
        if (!watcher_)
            return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (presence_->alone() && now < nextOutsideCheck_.load())
            return generation_.load();
        std::unique_lock<std::mutex> watching(watcherMutex_, std::defer_lock);
        if (presence_->alone()) {
            if (!watching.try_lock())
                return generation_.load();  // another thread is asking already
        } else {
            watching.lock();
        }
        Use stmt(*watcher_, "PRAGMA data_version");
        if (!watcher_->step(stmt))
            throw StoreError("no data_version");
        const auto seen = static_cast<uint64_t>(sqlite3_column_int64(stmt, 0));
        if (seen != dataVersion_) {
            dataVersion_ = seen;
            ++generation_;
        }
        nextOutsideCheck_ = now + kOutsideWriteLife;
        return generation_.load();
    }

    void checkWritable(int64_t nowMs) override {
        inWritersTurn([&](Connection& c) { writeCheck(c, nowMs); });
    }

    void forgetAllowances(int64_t beforeMs) override {
        inWritersTurn([&](Connection& c) {
            Use forget(c, sql::kAllowanceForget);
            c.bind(forget, 1, beforeMs);
            c.step(forget);
        });
    }

    Standing submit(const Submission& s, int64_t nowMs) override {
        return *submitIfAllowed(s, Allowance{}, nowMs).standing;  // no limit refuses it
    }

    Admitted submitIfAllowed(const Submission& s, const Allowance& allowance,
                             int64_t nowMs) override {
        Pending mine;
        mine.submission = &s;
        mine.allowance = &allowance;
        mine.nowMs = nowMs;
        {
            // Group commit: whoever finds no commit running takes every submission waiting
            // and writes them in one transaction, one sync for all; the others wait for it.
            // One writer at a time inside the process, as SQLite allows no more.
            std::unique_lock<std::mutex> lock(queueMutex_);
            queue_.push_back(&mine);
            while (!mine.done) {
                if (committing_) {
                    committed_.wait(lock);
                    continue;
                }
                committing_ = true;
                std::vector<Pending*> batch;
                batch.swap(queue_);
                lock.unlock();
                writeBatch(batch);
                lock.lock();
                committing_ = false;
                for (Pending* p : batch)
                    p->done = true;
                committed_.notify_all();
            }
        }
        if (mine.error)
            std::rethrow_exception(mine.error);
        if (mine.refusedBy)
            return {std::nullopt, mine.refusedBy};
        // Ranked after the commit, outside the writer's turn: in WAL mode readers never wait
        // for the writer, so the next batch is already writing meanwhile.
        auto c = pool_.borrow();
        return {standingOf(*c, s.mode, s.userId, mine.reached), nullptr};
    }

    std::vector<BoardRow> board(int mode, int limit) override {
        auto c = pool_.borrow();
        // Declared after the borrowed connection and therefore destroyed before it, so the
        // statement is reset before the connection is given back.
        Use stmt(*c, sql::kBoard);
        c->bind(stmt, 1, mode);
        c->bind(stmt, 2, limit);
        std::vector<BoardRow> rows;
        while (c->step(stmt)) {
            BoardRow row;
            row.country = columnText(stmt, 0);
            row.name = columnText(stmt, 1);
            row.score = sqlite3_column_int64(stmt, 2);
            row.heroes = columnText(stmt, 3);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    int64_t playerCount(int mode) override {
        auto c = pool_.borrow();
        return countOf(*c, sql::kTotal, mode);
    }

    std::optional<StoredScore> find(int mode, const std::string& userId) override {
        auto c = pool_.borrow();
        Use stmt(*c, sql::kFind);
        c->bind(stmt, 1, mode);
        c->bind(stmt, 2, userId);
        if (!c->step(stmt))
            return std::nullopt;
        StoredScore found;
        found.name = columnText(stmt, 0);
        found.country = columnText(stmt, 1);
        found.score = sqlite3_column_int64(stmt, 2);
        found.heroes = columnText(stmt, 3);
        return found;
    }

    const char* backendName() const override { return "sqlite"; }

private:
    // "a" and "b" become "a^b", the form answerText prints unchanged; no heroes give an empty
    // string.
    static std::string joinHeroes(const std::vector<std::string>& heroes) {
        std::string joined;
        for (const std::string& h : heroes)
            joined += (joined.empty() ? "" : "^") + h;
        return joined;
    }

    // A statement of its own: committed, and synced, on its own.
    static void writeCheck(Connection& c, int64_t nowMs) {
        Use check(c, sql::kWriteCheck);
        c.bind(check, 1, nowMs);
        c.step(check);
    }

    static int64_t countOf(Connection& c, const char* sql, int mode) {
        Use stmt(c, sql);
        c.bind(stmt, 1, mode);
        return c.step(stmt) ? sqlite3_column_int64(stmt, 0) : 0;
    }

    struct Reached {
        int64_t score = 0;
        int64_t at = 0;
    };
    // In the writers' turn, between two batches: one statement committed on its own.
    template <class F>
    void inWritersTurn(F write) {
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            committed_.wait(lock, [this] { return !committing_; });
            committing_ = true;
        }
        std::exception_ptr failed;
        try {
            auto c = pool_.borrow();
            write(*c);
            ++generation_;
        } catch (...) {
            failed = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            committing_ = false;
        }
        committed_.notify_all();
        if (failed)
            std::rethrow_exception(failed);
    }

    // A token of the bucket, or false when it is empty (a limit of 0 always has one).
    static bool take(Connection& c, const std::string& key, const Bucket& bucket, int64_t nowMs) {
        if (bucket.perMinute <= 0)
            return true;
        Use stmt(c, sql::kAllowanceTake);
        c.bind(stmt, 1, key);
        c.bind(stmt, 2, static_cast<int64_t>(bucket.burst));
        c.bind(stmt, 3, nowMs);
        c.bindReal(stmt, 4, refillPerMs(bucket));
        return c.step(stmt);
    }

    static const char* refusal(Connection& c, const Submission& s, const Allowance& a,
                               int64_t nowMs) {
        if (!take(c, userBucketKey(s.userId), a.perUser, nowMs))
            return "user id";
        if (!take(c, addressBucketKey(a.address), a.perAddress, nowMs))
            return "address";
        return nullptr;
    }

    struct Pending {
        const Submission* submission = nullptr;
        const Allowance* allowance = nullptr;
        const char* refusedBy = nullptr;
        int64_t nowMs = 0;
        Reached reached;
        std::exception_ptr error;
        bool done = false;
    };

    // One transaction for the whole batch, a savepoint for each submission so that one that
    // fails takes no other with it. A failed commit fails them all: none was acknowledged.
    void writeBatch(const std::vector<Pending*>& batch) {
        try {
            auto c = pool_.borrow();
            // Taken for writing at once, so two services never deadlock upgrading a read.
            c->exec("BEGIN IMMEDIATE");
            try {
                for (Pending* p : batch) {
                    c->exec("SAVEPOINT one");
                    try {
                        p->refusedBy = refusal(*c, *p->submission, *p->allowance, p->nowMs);
                        if (p->refusedBy) {  // nothing taken, nothing stored
                            c->exec("ROLLBACK TO one");
                            c->exec("RELEASE one");
                            continue;
                        }
                        p->reached = apply(*c, *p->submission, p->nowMs);
                        c->exec("RELEASE one");
                    } catch (const StoreError&) {
                        p->error = std::current_exception();
                        c->exec("ROLLBACK TO one");
                        c->exec("RELEASE one");
                    }
                }
                c->exec("COMMIT");
                ++generation_;  // before anyone is answered
            } catch (...) {
                try {
                    c->exec("ROLLBACK");
                } catch (const StoreError&) {
                    // Nothing to roll back: the failed statement ended the transaction already.
                }
                throw;
            }
        } catch (const StoreError&) {
            for (Pending* p : batch)
                p->error = std::current_exception();
        }
    }

    static Reached apply(Connection& c, const Submission& s, int64_t nowMs) {
        const std::optional<Reached> before = own(c, s.mode, s.userId);
        Use up(c, sql::kUpsert);
        c.bind(up, 1, s.mode);
        c.bind(up, 2, s.userId);
        c.bind(up, 3, s.name);
        c.bind(up, 4, s.country);
        c.bind(up, 5, s.score);
        c.bind(up, 6, joinHeroes(s.heroes));
        c.bind(up, 7, nowMs);
        c.step(up);
        const std::optional<Reached> after = own(c, s.mode, s.userId);
        if (!after)
            throw StoreError("the stored score is missing after the write");
        if (!before || before->score != after->score) {
            if (before)
                count(c, s.mode, before->score, -1);
            count(c, s.mode, after->score, +1);
        }
        return *after;
    }

    static std::optional<Reached> own(Connection& c, int mode, const std::string& userId) {
        Use stmt(c, sql::kOwn);
        c.bind(stmt, 1, mode);
        c.bind(stmt, 2, userId);
        if (!c.step(stmt))
            return std::nullopt;
        return Reached{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
    }

    // One player more (or fewer) with `score`, in the histogram.
    static void count(Connection& c, int mode, int64_t score, int64_t players) {
        Use counts(c, sql::kCountAdd);
        c.bind(counts, 1, mode);
        c.bind(counts, 2, score);
        c.bind(counts, 3, players);
        c.step(counts);
        Use bands(c, sql::kBandAdd);
        c.bind(bands, 1, mode);
        c.bind(bands, 2, score / kScoreBand);
        c.bind(bands, 3, players);
        c.step(bands);
    }

    static Standing standingOf(Connection& c, int mode, const std::string& userId,
                               const Reached& reached) {
        Use stmt(c, sql::standsFromBelow(reached.score) ? sql::kStandingFromBelow : sql::kStanding);
        const int64_t band = reached.score / kScoreBand;
        c.bind(stmt, 1, mode);
        c.bind(stmt, 2, reached.score);
        c.bind(stmt, 3, band);
        c.bind(stmt, 4, sql::standingBound(reached.score));
        c.bind(stmt, 5, reached.at);
        c.bind(stmt, 6, userId);
        if (!c.step(stmt))
            throw StoreError("no standing for the stored score");
        Standing standing;
        standing.rank = sqlite3_column_int64(stmt, 0) + 1;
        standing.total = sqlite3_column_int64(stmt, 1);
        return standing;
    }

    void lookForOthers() {
        std::unique_lock<std::mutex> lock(lookMutex_);
        while (!lookWake_.wait_for(lock, kPresencePoll, [this] { return stopLooking_; }))
            if (presence_->look())
                // Whichever way it changed, the next view asks SQLite once.
                nextOutsideCheck_ = std::chrono::steady_clock::time_point();
    }

    std::unique_ptr<Presence> presence_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<std::chrono::steady_clock::time_point> nextOutsideCheck_{};
    uint64_t dataVersion_ = 0;  // under watcherMutex_
    std::mutex lookMutex_;
    std::condition_variable lookWake_;
    bool stopLooking_ = false;
    std::thread looker_;
    ConnectionPool<Connection> pool_;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<Pending*> queue_;
    bool committing_ = false;
    std::mutex watcherMutex_;
    std::unique_ptr<Connection> watcher_;
};

}  // namespace

// Anything below one connection is raised to one, since every operation has to borrow one.
std::unique_ptr<RankStore> openSqliteStore(const std::string& path, int connections) {
    return std::make_unique<SqliteStore>(path, connections < 1 ? 1 : connections);
}

}  // namespace rankd
