// One run of a cached statement of a SqliteConnection: parameters bound in order, rows read by
// column, and the statement reset and unbound when the query goes out of scope, whichever way
// the call leaves. A failed bind is kept and answered by the next step.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "server/sqlite_connection.h"

namespace tonkerel::server {

class SqliteQuery {
public:
    SqliteQuery(SqliteConnection& connection, const char* sql);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    // Each binds the next parameter.
    SqliteQuery& bind(int64_t value);
    SqliteQuery& bind(std::string_view text);
    SqliteQuery& bindBlob(std::string_view bytes);

    // True on a row; false at the end or on an error (then failed() is true).
    bool next();
    // Steps to the end; true when no step failed.
    bool run();
    bool failed() const {
        return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE;
    }
    // The extended result code of the last step or bind.
    int code() const { return code_; }

    int64_t integer(int column) const;
    std::string text(int column) const;
    // Valid until the next step.
    std::string_view view(int column) const;
    bool isNull(int column) const;

private:
    void keep(int code);

    SqliteConnection& connection_;
    sqlite3_stmt* statement_;
    int code_ = SQLITE_OK;
    int nextParameter_ = 1;
};

}  // namespace tonkerel::server
