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
    "CREATE TABLE IF NOT EXISTS write_checks ("
    " id INTEGER PRIMARY KEY,"
    " checked_at BIGINT NOT NULL);";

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
inline constexpr char kAhead[] =
    "SELECT COUNT(*) FROM best_scores WHERE mode = $1 AND (score > $2 OR (score = $2 AND"
    " (achieved_at < $3 OR (achieved_at = $3 AND user_id < $4))))";
inline constexpr char kTotal[] = "SELECT COUNT(*) FROM best_scores WHERE mode = $1";
inline constexpr char kBoard[] =
    "SELECT country, name, score, heroes FROM best_scores WHERE mode = $1"
    " ORDER BY score DESC, achieved_at ASC, user_id ASC LIMIT $2";
// One row, rewritten by every check that the database takes writes.
inline constexpr char kWriteCheck[] =
    "INSERT INTO write_checks (id, checked_at) VALUES (1, $1)"
    " ON CONFLICT (id) DO UPDATE SET checked_at = excluded.checked_at";
inline constexpr char kFind[] =
    "SELECT name, country, score, heroes FROM best_scores WHERE mode = $1 AND user_id = $2";
}  // namespace sql

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file.
// `connections` is how many requests may use the database at once. Throws StoreError, also
// when the database can be read but not written.
std::unique_ptr<RankStore> openStore(const std::string& db, int connections);
std::unique_ptr<RankStore> openSqliteStore(const std::string& path, int connections);
std::unique_ptr<RankStore> openPostgresStore(const std::string& uri, int connections);
bool isPostgresUri(const std::string& db);

}  // namespace rankd
