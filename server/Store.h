#pragma once
// Where the best scores live, behind one small interface with two backends: SQLite (one file,
// the default) and PostgreSQL (several stateless services sharing one database). Both run the
// same schema and the same statements, with every value bound as a parameter.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Protocol.h"

namespace rankd {

// A database that cannot be reached or refuses a statement. The service answers 503.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How many submissions may come: a token bucket for the user id and a larger one for the
// client's address, kept in the database and taken in the submission's own transaction, so
// every service of a deployment counts against the same buckets.
struct Bucket {
    int perMinute = 0;  // 0: no limit
    int burst = 1;      // how many may come at once
};
struct Allowance {
    std::string address;
    Bucket perUser;
    Bucket perAddress;
};
// A submission taken (its standing), or refused by the allowance of `refusedBy`.
struct Admitted {
    std::optional<Standing> standing;
    const char* refusedBy = nullptr;  // "user id" or "address"
};

struct StoredScore {
    std::string name;
    std::string country;
    int64_t score = 0;
    std::string heroes;
};

class RankStore {
public:
    virtual ~RankStore() = default;
    // Keeps the player's best score of the mode: the submission replaces the stored one only
    // when it is higher. Durable before it returns. Answers the player's standing afterwards.
    virtual Standing submit(const Submission& s, int64_t nowMs) = 0;
    // The same, when the allowance has room for it; a refused submission changes nothing. A
    // store that keeps no allowances (one in memory, a test's) takes every submission.
    virtual Admitted submitIfAllowed(const Submission& s, const Allowance& allowance,
                                     int64_t nowMs) {
        (void)allowance;
        return {submit(s, nowMs), nullptr};
    }
    // Forgets the buckets untouched since `beforeMs` (full again by then, as if never used).
    virtual void forgetAllowances(int64_t beforeMs) { (void)beforeMs; }
    // The best `limit` players of the mode: highest score first, an earlier score first among
    // equals.
    virtual std::vector<BoardRow> board(int mode, int limit) = 0;
    virtual int64_t playerCount(int mode) = 0;
    virtual std::optional<StoredScore> find(int mode, const std::string& userId) = 0;
    virtual const char* backendName() const = 0;
    // Makes one small durable write, so a read-only file, a full disk or a lost database
    // server shows before a player's score meets it. Throws StoreError. A store kept in memory
    // has nothing that could refuse.
    virtual void checkWritable(int64_t nowMs) { (void)nowMs; }
    // A number that changes whenever anyone (this process or another) commits to the
    // database, for caches of what was read; nullopt when the store cannot tell.
    virtual std::optional<uint64_t> version() { return std::nullopt; }
};

// One table, one index; both backends read this text as it stands.
inline constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS best_scores ("
    " mode INTEGER NOT NULL,"
    " user_id TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " country TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " heroes TEXT NOT NULL,"
    " achieved_at BIGINT NOT NULL,"
    " PRIMARY KEY (mode, user_id));"
    "CREATE INDEX IF NOT EXISTS best_scores_board"
    " ON best_scores (mode, score DESC, achieved_at, user_id);"
    // How many players of each mode hold each score, and each band of kScoreBand scores:
    // kept in the transaction of every submission, so a rank is a sum over at most a few
    // thousand rows whatever the number of players, instead of a count of everyone ahead.
    "CREATE TABLE IF NOT EXISTS score_counts ("
    " mode INTEGER NOT NULL,"
    " score BIGINT NOT NULL,"
    " players BIGINT NOT NULL,"
    " PRIMARY KEY (mode, score));"
    "CREATE TABLE IF NOT EXISTS score_bands ("
    " mode INTEGER NOT NULL,"
    " band BIGINT NOT NULL,"
    " players BIGINT NOT NULL,"
    " PRIMARY KEY (mode, band));"
    "CREATE TABLE IF NOT EXISTS allowances ("
    " key TEXT PRIMARY KEY,"
    " tokens DOUBLE PRECISION NOT NULL,"
    " updated_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS allowances_idle ON allowances (updated_at);"
    "CREATE TABLE IF NOT EXISTS write_checks ("
    " id INTEGER PRIMARY KEY,"
    " checked_at BIGINT NOT NULL);";

// Scores per band of the histogram: 2,000,000 / 2048 is under a thousand bands.
inline constexpr int64_t kScoreBand = 2048;

// The statements, numbered parameters in order of first use ($1, $2, ...).
namespace sql {
inline constexpr char kUpsert[] =
    "INSERT INTO best_scores (mode, user_id, name, country, score, heroes, achieved_at)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7)"
    " ON CONFLICT (mode, user_id) DO UPDATE SET name = excluded.name,"
    " country = excluded.country, score = excluded.score, heroes = excluded.heroes,"
    " achieved_at = excluded.achieved_at"
    " WHERE excluded.score > best_scores.score";
inline constexpr char kOwn[] =
    "SELECT score, achieved_at FROM best_scores WHERE mode = $1 AND user_id = $2";
inline constexpr char kTotal[] = "SELECT COUNT(*) FROM best_scores WHERE mode = $1";
inline constexpr char kBoard[] =
    "SELECT country, name, score, heroes FROM best_scores WHERE mode = $1"
    " ORDER BY score DESC, achieved_at ASC, user_id ASC LIMIT $2";
// One row, rewritten by every check that the database takes writes.
inline constexpr char kWriteCheck[] =
    "INSERT INTO write_checks (id, checked_at) VALUES (1, $1)"
    " ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at";
// $3 players more (or fewer, when negative) hold score $2 of mode $1; and its band $4.
inline constexpr char kCountAdd[] =
    "INSERT INTO score_counts (mode, score, players) VALUES ($1, $2, $3)"
    " ON CONFLICT (mode, score) DO UPDATE SET players = score_counts.players + excluded.players";
inline constexpr char kBandAdd[] =
    "INSERT INTO score_bands (mode, band, players) VALUES ($1, $2, $3)"
    " ON CONFLICT (mode, band) DO UPDATE SET players = score_bands.players + excluded.players";
// The players ahead of one with score $2 (band $3, whose next band starts at $4) reached at
// $5 by user $6: the higher bands, the higher scores of its band, and the equal scores reached
// earlier (or at once by a smaller id); then the mode's players.
inline constexpr char kStanding[] =
    "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE mode = $1 AND band > $3)"
    " + (SELECT COALESCE(SUM(players), 0) FROM score_counts"
    " WHERE mode = $1 AND score > $2 AND score < $4)"
    " + (SELECT COUNT(*) FROM best_scores WHERE mode = $1 AND score = $2"
    " AND (achieved_at < $5 OR (achieved_at = $5 AND user_id < $6))),"
    " (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE mode = $1)";
// The same counted from the band's other end, for a score in the lower half of its band ($4
// is then where the band starts): the players of this band and the higher ones, less those of
// this band up to the score. Either way at most half a band of scores is summed.
inline constexpr char kStandingFromBelow[] =
    "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE mode = $1 AND band >= $3)"
    " - (SELECT COALESCE(SUM(players), 0) FROM score_counts"
    " WHERE mode = $1 AND score >= $4 AND score <= $2)"
    " + (SELECT COUNT(*) FROM best_scores WHERE mode = $1 AND score = $2"
    " AND (achieved_at < $5 OR (achieved_at = $5 AND user_id < $6))),"
    " (SELECT COALESCE(SUM(players), 0) FROM score_bands WHERE mode = $1)";
// Which of the two, and its $4, for a score.
inline bool standsFromBelow(int64_t score) {
    return score % kScoreBand < kScoreBand / 2;
}
inline int64_t standingBound(int64_t score) {
    const int64_t band = score / kScoreBand;
    return standsFromBelow(score) ? band * kScoreBand : (band + 1) * kScoreBand;
}

// Fills empty histograms from the scores (a database from before they were kept, or one
// seeded straight into the table).
inline constexpr char kHistogramEmpty[] =
    "SELECT (SELECT COUNT(*) FROM score_bands) = 0 AND"
    " (SELECT COUNT(*) FROM best_scores) > 0";
inline constexpr char kRebuildCounts[] =
    "INSERT INTO score_counts (mode, score, players)"
    " SELECT mode, score, COUNT(*) FROM best_scores GROUP BY mode, score";
inline constexpr char kRebuildBands[] =
    "INSERT INTO score_bands (mode, band, players)"
    " SELECT mode, score / 2048, COUNT(*) FROM best_scores GROUP BY mode, score / 2048";
// Takes a token from bucket $1 (holding at most $2, refilled by $4 a millisecond) at time
// $3: a row comes back when there was one to take, none when the bucket is empty.
inline constexpr char kAllowanceTake[] =
    "INSERT INTO allowances (key, tokens, updated_at)"
    " VALUES ($1, CAST($2 AS DOUBLE PRECISION) - 1, CAST($3 AS BIGINT))"
    " ON CONFLICT (key) DO UPDATE SET tokens = (CASE WHEN allowances.tokens"
    " + CAST($4 AS DOUBLE PRECISION) * (CASE WHEN CAST($3 AS BIGINT) > allowances.updated_at"
    " THEN CAST($3 AS BIGINT) - allowances.updated_at ELSE 0 END) > CAST($2 AS DOUBLE PRECISION)"
    " THEN CAST($2 AS DOUBLE PRECISION) ELSE allowances.tokens"
    " + CAST($4 AS DOUBLE PRECISION) * (CASE WHEN CAST($3 AS BIGINT) > allowances.updated_at"
    " THEN CAST($3 AS BIGINT) - allowances.updated_at ELSE 0 END) END) - 1,"
    " updated_at = CAST($3 AS BIGINT)"
    " WHERE allowances.tokens + CAST($4 AS DOUBLE PRECISION) * (CASE WHEN CAST($3 AS BIGINT)"
    " > allowances.updated_at THEN CAST($3 AS BIGINT) - allowances.updated_at ELSE 0 END) >= 1"
    " RETURNING tokens";
inline constexpr char kAllowanceForget[] = "DELETE FROM allowances WHERE updated_at < $1";
inline constexpr char kFind[] =
    "SELECT name, country, score, heroes FROM best_scores WHERE mode = $1 AND user_id = $2";
}  // namespace sql

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file.
// `connections` is how many requests may use the database at once. Throws StoreError, also
// when the database can be read but not written.
// The buckets' keys and refill rate, as both backends bind them.
inline std::string userBucketKey(const std::string& userId) {
    return "u:" + userId;
}
inline std::string addressBucketKey(const std::string& address) {
    return "a:" + address;
}
inline double refillPerMs(const Bucket& b) {
    return b.perMinute / 60000.0;
}

std::unique_ptr<RankStore> openStore(const std::string& db, int connections);
std::unique_ptr<RankStore> openSqliteStore(const std::string& path, int connections);
std::unique_ptr<RankStore> openPostgresStore(const std::string& uri, int connections);
bool isPostgresUri(const std::string& db);

}  // namespace rankd
