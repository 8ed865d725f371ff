// openStore: the store a URL names, opened and ready, or the reason it is not.
#include <filesystem>
#include <string_view>
#include <system_error>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "server/store.h"

namespace tonkerel::server {
namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kDefaultSqliteFile = "tonkerel-server.sqlite";

bool isPostgresUrl(std::string_view url) {
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

}  // namespace

std::unique_ptr<Store> openStore(const std::string& url, const std::string& dataDir,
                                 std::string& error) {
    std::unique_ptr<Store> store;
    std::string shown;
    if (isPostgresUrl(url)) {
        store = std::make_unique<PostgresStore>(url);
        shown = "the PostgreSQL store at " + PostgresStore::redactUrl(url);
    } else if (url.empty() || url.starts_with(kSqlitePrefix)) {
        std::filesystem::path file = url.empty()
                                         ? std::filesystem::path(dataDir) / kDefaultSqliteFile
                                         : std::filesystem::path(url.substr(kSqlitePrefix.size()));
        if (file.empty()) {
            error = "the store URL \"sqlite:\" names no file";
            return nullptr;
        }
        // A first start makes its data folder; an existing one is left as it is.
        std::error_code ignored;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ignored);
        store = std::make_unique<SqliteStore>(file);
        shown = "the SQLite store " + file.string();
    } else {
        error =
            "unknown store URL (use postgresql://..., sqlite:PATH or nothing for the data "
            "folder's file): " +
            PostgresStore::redactUrl(url);
        return nullptr;
    }
    if (!store->open()) {
        error = "cannot open " + shown + " (the log says why)";
        return nullptr;
    }
    return store;
}

}  // namespace tonkerel::server
