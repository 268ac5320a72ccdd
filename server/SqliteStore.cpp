// The SQLite backend: one file in WAL mode, so views read while a submission writes, and every
// commit synced before the answer goes out (synchronous=FULL), so an acknowledged score
// survives a kill or a power cut.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "server/ConnectionPool.h"
#include "server/Store.h"

namespace rankd {

namespace {

constexpr int kBusyTimeoutMs = 5000;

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
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
                SQLITE_OK)
                throw StoreError(sqlite3_errmsg(db_));
            it = statements_.emplace(sql, stmt).first;
        }
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }

    // Binds $n by its name: the same statement text serves PostgreSQL.
    void bind(sqlite3_stmt* stmt, int n, int64_t value) {
        check(sqlite3_bind_int64(stmt, index(stmt, n), value));
    }
    void bind(sqlite3_stmt* stmt, int n, const std::string& value) {
        check(sqlite3_bind_text(stmt, index(stmt, n), value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
    }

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
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
             : std::string();
}

// One use of a prepared statement: reset when it goes, so no half-read query keeps its read
// snapshot open (that would pin old data and stop the WAL from being checkpointed).
class Use {
public:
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
        : pool_([path] { return std::make_unique<Connection>(path); }, connections) {
        auto c = pool_.borrow();
        // SQLite opens a file it may not write read-only without a word, and every
        // submission would then fail: the small write at the end finds out at once.
        try {
            c->exec("PRAGMA journal_mode=WAL");
            if (c->pragmaText("PRAGMA journal_mode") != "wal" && path != ":memory:")
                throw StoreError("the database refuses WAL mode");
            c->exec(kSchema);
            writeCheck(*c, 0);
        } catch (const StoreError& e) {
            throw StoreError("cannot write to " + path + ": " + e.what());
        }
    }

    void checkWritable(int64_t nowMs) override {
        std::lock_guard<std::mutex> writing(writer_);
        auto c = pool_.borrow();
        writeCheck(*c, nowMs);
    }

    Standing submit(const Submission& s, int64_t nowMs) override {
        // One writer at a time inside the process: SQLite allows no more, and writers that
        // queue here wake at once instead of sleeping in SQLite's busy handler.
        std::lock_guard<std::mutex> writing(writer_);
        auto c = pool_.borrow();
        // Taken for writing at once, so two submissions never deadlock upgrading a read.
        c->exec("BEGIN IMMEDIATE");
        try {
            Use up(*c, sql::kUpsert);
            c->bind(up, 1, s.mode);
            c->bind(up, 2, s.userId);
            c->bind(up, 3, s.name);
            c->bind(up, 4, s.country);
            c->bind(up, 5, s.score);
            c->bind(up, 6, joinHeroes(s.heroes));
            c->bind(up, 7, nowMs);
            c->step(up);

            Standing standing = standingOf(*c, s.mode, s.userId);
            c->exec("COMMIT");
            return standing;
        } catch (...) {
            try {
                c->exec("ROLLBACK");
            } catch (const StoreError&) {
                // Nothing to roll back: the failed statement ended the transaction already.
            }
            throw;
        }
    }

    std::vector<BoardRow> board(int mode, int limit) override {
        auto c = pool_.borrow();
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
        return count(*c, sql::kTotal, mode);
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

    static int64_t count(Connection& c, const char* sql, int mode) {
        Use stmt(c, sql);
        c.bind(stmt, 1, mode);
        return c.step(stmt) ? sqlite3_column_int64(stmt, 0) : 0;
    }

    static Standing standingOf(Connection& c, int mode, const std::string& userId) {
        Use own(c, sql::kOwn);
        c.bind(own, 1, mode);
        c.bind(own, 2, userId);
        if (!c.step(own))
            throw StoreError("the stored score is missing after the write");
        const int64_t score = sqlite3_column_int64(own, 0);
        const int64_t at = sqlite3_column_int64(own, 1);

        Use ahead(c, sql::kAhead);
        c.bind(ahead, 1, mode);
        c.bind(ahead, 2, score);
        c.bind(ahead, 3, at);
        c.bind(ahead, 4, userId);
        Standing standing;
        standing.rank = (c.step(ahead) ? sqlite3_column_int64(ahead, 0) : 0) + 1;
        standing.total = count(c, sql::kTotal, mode);
        return standing;
    }

    ConnectionPool<Connection> pool_;
    std::mutex writer_;
};

}  // namespace

std::unique_ptr<RankStore> openSqliteStore(const std::string& path, int connections) {
    return std::make_unique<SqliteStore>(path, connections < 1 ? 1 : connections);
}

}  // namespace rankd
