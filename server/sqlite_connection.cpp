#include "server/sqlite_connection.h"

namespace tonkerel::server {
namespace {

// WAL lets readers run beside the one writer. synchronous=NORMAL does not sync the log at
// each commit: a committed write survives the process being killed (the log is in the OS's
// hands), though not a power cut; that is the trade the service makes for its write rate.
constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA foreign_keys = ON;"
    "PRAGMA temp_store = MEMORY;";

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path,
                                                         std::string& error) {
    sqlite3* db = nullptr;
    // Each connection is used by one thread at a time, so SQLite's own mutexes are not needed.
    int code =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code == SQLITE_OK) code = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (code == SQLITE_OK) code = sqlite3_exec(db, kConnectionSettings, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

bool SqliteConnection::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* SqliteConnection::statement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
}

std::string SqliteConnection::errorMessage() const {
    return sqlite3_errmsg(db_);
}

}  // namespace tonkerel::server
