/*
 * Drives one prepared statement from bind to reset and folds its errors into one code. The
 * constructor borrows the statement from the connection's cache, the binds fill its parameters
 * from 1 up, and next or run step it. The first error sticks: later binds do not replace it and no
 * step is taken after it, so a caller can chain binds and ask once. Two live queries of one SQL
 * constant on one connection would share the statement and disturb each other.
 */
#include "server/sqlite_query.h"

#include <climits>

namespace tonkerel::server {

SqliteQuery::SqliteQuery(SqliteConnection& connection, const char* sql)
    : connection_(connection), statement_(connection.statement(sql)) {
    if (!statement_) code_ = sqlite3_extended_errcode(connection_.handle());
    if (code_ == SQLITE_OK && !statement_) code_ = SQLITE_ERROR;
}

SqliteQuery::~SqliteQuery() {
    if (!statement_) return;
    // A caller may leave after the first row; without the reset the statement would hold its read
    // snapshot open and the log could not be rewound.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteQuery::keep(int code) {
    if (code_ == SQLITE_OK) code_ = code;
}

SqliteQuery& SqliteQuery::bind(int64_t value) {
    if (statement_) keep(sqlite3_bind_int64(statement_, nextParameter_++, value));
    return *this;
}

SqliteQuery& SqliteQuery::bind(std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        keep(SQLITE_TOOBIG);
    } else if (statement_) {
        keep(sqlite3_bind_text(statement_, nextParameter_++, text.data(),
                               static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    return *this;
}

SqliteQuery& SqliteQuery::bindBlob(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        keep(SQLITE_TOOBIG);
    } else if (statement_) {
        // A zero-length blob with a null pointer would bind NULL, which "no file" means.
        static const char kEmpty = 0;
        keep(sqlite3_bind_blob(statement_, nextParameter_++, bytes.empty() ? &kEmpty : bytes.data(),
                               static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    }
    return *this;
}

bool SqliteQuery::next() {
    // Stepping again after the end would run the statement a second time, an INSERT included.
    if (failed() || code_ == SQLITE_DONE) return false;
    int code = sqlite3_step(statement_);
    code_ = code == SQLITE_ROW || code == SQLITE_DONE
                ? code
                : sqlite3_extended_errcode(connection_.handle());
    if (code_ == SQLITE_OK) code_ = code;
    return code_ == SQLITE_ROW;
}

bool SqliteQuery::run() {
    while (next()) {
    }
    return !failed();
}

int64_t SqliteQuery::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteQuery::text(int column) const {
    return std::string(view(column));
}

std::string_view SqliteQuery::view(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    if (!data) return {};
    return {data, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

bool SqliteQuery::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace tonkerel::server
