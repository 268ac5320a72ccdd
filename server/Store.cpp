#include "server/Store.h"

namespace rankd {

bool isPostgresUri(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<RankStore> openStore(const std::string& db, int connections) {
    return isPostgresUri(db) ? openPostgresStore(db, connections)
                             : openSqliteStore(db, connections);
}

}  // namespace rankd
