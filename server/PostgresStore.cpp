// The PostgreSQL backend through libpq: the same schema and statements as SQLite, prepared
// once per connection and run with text parameters. Any number of services may share the
// database: the best-score rule is one atomic upsert, and the schema is made under a lock.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

#include "server/ConnectionPool.h"
#include "server/Store.h"

namespace rankd {

namespace {

// Held while the schema is made, so services starting together do not race on it.
constexpr const char* kSchemaLock = "7304162590";

struct Statement {
    const char* name;
    const char* sql;
    int params;
};
constexpr Statement kStatements[] = {
    {"upsert", sql::kUpsert, 7},
    {"own", sql::kOwn, 2},
    {"count_add", sql::kCountAdd, 3},
    {"band_add", sql::kBandAdd, 3},
    {"standing", sql::kStanding, 6},
    {"standing_from_below", sql::kStandingFromBelow, 6},
    {"total", sql::kTotal, 1},
    {"board", sql::kBoard, 2},
    {"find", sql::kFind, 2},
    {"write_check", sql::kWriteCheck, 1},
    {"allowance_take", sql::kAllowanceTake, 4},
    {"allowance_forget", sql::kAllowanceForget, 1},
};

// Owns one PGresult and clears it once. The rows live in client memory, so they stay readable
// after later statements; text() hands out a copy that outlives this object.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<size_t>(PQgetlength(r_, row, col)));
    }
    // Parses the decimal text the server sends, which run() asks for with result format 0. libpq
    // gives an empty string for SQL NULL, so that reads as 0.
    int64_t integer(int row, int col) const {
        return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
    }

private:
    PGresult* r_;
};

class Connection {
public:
    explicit Connection(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to conn_, so it is copied before PQfinish frees it.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("cannot connect to PostgreSQL: " + trimmed(why));
        }
        // "relation already exists, skipping" and its like are no news for the log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        if (PQsetClientEncoding(conn_, "UTF8") != 0)
            throw StoreError("PostgreSQL refuses UTF-8 for this connection");
    }
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }
    PGconn* get() const { return conn_; }

    void exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        const ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw StoreError(trimmed(PQerrorMessage(conn_)));
    }

    // Prepared statements belong to a session, so each pooled connection needs this call before
    // run(). The null type list lets the server infer the parameter types.
    void prepareAll() {
        for (const Statement& s : kStatements) {
            Result r(PQprepare(conn_, s.name, s.sql, s.params, nullptr));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                throw StoreError(trimmed(PQerrorMessage(conn_)));
        }
    }

    Result run(const char* name, std::initializer_list<std::string> values) {
        std::vector<const char*> params;
        for (const std::string& v : values)
            params.push_back(v.c_str());
        // params points into values, whose strings outlive this call. Null lengths and formats
        // mean each parameter is NUL-terminated text.
        PGresult* r = PQexecPrepared(conn_, name, static_cast<int>(params.size()), params.data(),
                                     nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            // r is still a bare pointer here, so it is cleared by hand; the error text comes from
            // conn_ and survives that.
            PQclear(r);
            throw StoreError(trimmed(PQerrorMessage(conn_)));
        }
        return Result(r);
    }

private:
    static std::string trimmed(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    }
    PGconn* conn_;
};

std::string num(int64_t v) {
    return std::to_string(v);
}

class PostgresStore final : public RankStore {
public:
    PostgresStore(const std::string& uri, int connections)
        : pool_(
              [uri] {
                  auto c = std::make_unique<Connection>(uri);
                  c->prepareAll();
                  return c;
              },
              connections) {
        // Made before any statement is prepared: preparing needs the table.
        Connection c(uri);
        c.exec("BEGIN");
        c.exec((std::string("SELECT pg_advisory_xact_lock(") + kSchemaLock + ")").c_str());
        c.exec(kSchema);
        Result empty(PQexec(c.get(), sql::kHistogramEmpty));
        if (PQresultStatus(empty.get()) == PGRES_TUPLES_OK && empty.rows() == 1 &&
            empty.text(0, 0) == "t") {
            c.exec(sql::kRebuildCounts);
            c.exec(sql::kRebuildBands);
        }
        c.exec("COMMIT");
        // A read-only standby or a user without the right to write takes the connection and
        // the reads, and would fail every submission.
        try {
            checkWritable(0);
        } catch (const StoreError& e) {
            throw StoreError(std::string("cannot write to the PostgreSQL database: ") + e.what());
        }
    }

    // A connection the database dropped (a restart, a fail-over) is replaced, not reused.
    template <class F>
    auto withConnection(F f) {
        // The lease returns the connection when it goes out of scope, on errors too, unless
        // discard() has emptied it. A failed call is not retried here: the caller gets the
        // StoreError.
        auto lease = pool_.borrow();
        try {
            return f(*lease);
        } catch (const StoreError&) {
            if (lease->broken())
                lease.discard();
            throw;
        }
    }

    void checkWritable(int64_t nowMs) override {
        withConnection([&](Connection& c) { c.run("write_check", {num(nowMs)}); });
    }

    void forgetAllowances(int64_t beforeMs) override {
        withConnection([&](Connection& c) { c.run("allowance_forget", {num(beforeMs)}); });
    }

    Standing submit(const Submission& s, int64_t nowMs) override {
        return *submitIfAllowed(s, Allowance{}, nowMs).standing;  // no limit refuses it
    }

    // A token of the bucket, or false when it is empty (a limit of 0 always has one). The
    // row stays locked to the transaction's end, so services taking from it queue there.
    static bool take(Connection& c, const std::string& key, const Bucket& bucket, int64_t nowMs) {
        if (bucket.perMinute <= 0)
            return true;
        char rate[64];
        std::snprintf(rate, sizeof rate, "%.17g", refillPerMs(bucket));
        return c.run("allowance_take", {key, num(bucket.burst), num(nowMs), rate}).rows() == 1;
    }

    Admitted submitIfAllowed(const Submission& s, const Allowance& allowance,
                             int64_t nowMs) override {
        return withConnection([&](Connection& c) -> Admitted {
            std::string heroes;
            for (const std::string& h : s.heroes)
                heroes += (heroes.empty() ? "" : "^") + h;
            std::string score, at;
            c.exec("BEGIN");
            try {
                const char* refusedBy = nullptr;
                if (!take(c, userBucketKey(s.userId), allowance.perUser, nowMs))
                    refusedBy = "user id";
                else if (!take(c, addressBucketKey(allowance.address), allowance.perAddress, nowMs))
                    refusedBy = "address";
                if (refusedBy) {
                    c.exec("ROLLBACK");  // nothing taken, nothing stored
                    return {std::nullopt, refusedBy};
                }
                Result before = c.run("own", {num(s.mode), s.userId});
                c.run("upsert",
                      {num(s.mode), s.userId, s.name, s.country, num(s.score), heroes, num(nowMs)});
                Result after = c.run("own", {num(s.mode), s.userId});
                if (after.rows() != 1)
                    throw StoreError("the stored score is missing after the write");
                score = after.text(0, 0);
                at = after.text(0, 1);
                if (before.rows() == 0 || before.text(0, 0) != score) {
                    if (before.rows() == 1)
                        count(c, s.mode, before.integer(0, 0), -1);
                    count(c, s.mode, after.integer(0, 0), +1);
                }
                c.exec("COMMIT");
            } catch (const StoreError&) {
                try {
                    c.exec("ROLLBACK");
                } catch (const StoreError&) {
                    // The connection is gone; the server rolled the transaction back.
                }
                throw;
            }
            // Ranked after the commit: the histogram's rows are locked only while written.
            const int64_t reached = std::strtoll(score.c_str(), nullptr, 10);
            Result r = c.run(sql::standsFromBelow(reached) ? "standing_from_below" : "standing",
                             {num(s.mode), score, num(reached / kScoreBand),
                              num(sql::standingBound(reached)), at, s.userId});
            Standing standing;
            standing.rank = r.integer(0, 0) + 1;
            standing.total = r.integer(0, 1);
            return {standing, nullptr};
        });
    }

    static void count(Connection& c, int mode, int64_t score, int64_t players) {
        c.run("count_add", {num(mode), num(score), num(players)});
        c.run("band_add", {num(mode), num(score / kScoreBand), num(players)});
    }

    std::vector<BoardRow> board(int mode, int limit) override {
        return withConnection([&](Connection& c) {
            // Columns are read by position below, so their order must match the column list of
            // sql::kBoard.
            Result r = c.run("board", {num(mode), num(limit)});
            std::vector<BoardRow> rows;
            for (int i = 0; i < r.rows(); ++i) {
                BoardRow row;
                row.country = r.text(i, 0);
                row.name = r.text(i, 1);
                row.score = r.integer(i, 2);
                row.heroes = r.text(i, 3);
                rows.push_back(std::move(row));
            }
            return rows;
        });
    }

    int64_t playerCount(int mode) override {
        return withConnection(
            [&](Connection& c) { return c.run("total", {num(mode)}).integer(0, 0); });
    }

    std::optional<StoredScore> find(int mode, const std::string& userId) override {
        // The return type is spelled out because nullopt and a StoredScore would deduce different
        // types.
        return withConnection([&](Connection& c) -> std::optional<StoredScore> {
            Result r = c.run("find", {num(mode), userId});
            if (r.rows() == 0)
                return std::nullopt;
            StoredScore found;
            found.name = r.text(0, 0);
            found.country = r.text(0, 1);
            found.score = r.integer(0, 2);
            found.heroes = r.text(0, 3);
            return found;
        });
    }

    const char* backendName() const override { return "postgresql"; }

private:
    ConnectionPool<Connection> pool_;
};

}  // namespace

// A pool of size 0 would never let borrow() past its wait, so a count below 1 becomes 1. Throws
// StoreError when the database cannot be reached, as the constructor connects to make the schema.
std::unique_ptr<RankStore> openPostgresStore(const std::string& uri, int connections) {
    return std::make_unique<PostgresStore>(uri, connections < 1 ? 1 : connections);
}

}  // namespace rankd
