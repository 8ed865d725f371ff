// One connection to the server's SQLite file: the settings every connection of the store needs
// (WAL, busy timeout, foreign keys) and its prepared statements, each prepared on first use and
// kept for the connection's life. Not thread-safe: SqliteStore gives each connection to one
// caller at a time.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace tonkerel::server {

class SqliteConnection {
public:
    // Operator commands are separate processes on the same file: a writer waits this long for
    // another process's transaction before its call gives up.
    static constexpr int kBusyTimeoutMs = 5000;

    // nullptr when the file cannot be opened; `error` says why.
    static std::unique_ptr<SqliteConnection> open(const std::string& path, std::string& error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs SQL text that takes no parameters: pragmas, the schema, BEGIN and COMMIT.
    bool exec(const char* sql);
    // The statement for `sql`, which must be a constant of the program (it keys the cache);
    // nullptr when it does not prepare.
    sqlite3_stmt* statement(const char* sql);
    std::string errorMessage() const;
    sqlite3* handle() const { return db_; }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}

    sqlite3* db_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace tonkerel::server
