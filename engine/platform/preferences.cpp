// Preferences on SQLite: one table of (name, type, value) in WAL journal mode, and prepared
// statements kept for the life of the store. Keys and values are always bound, never spliced
// into SQL. The main connection commits with synchronous=OFF: a write is appended to the log
// through the operating system's cache, which a killed process cannot lose, without waiting for
// the disk. The disk sync, a thread with a connection of its own, then syncs the log and folds
// it back into the file (synchronous=FULL), so every write is on the disk a few milliseconds
// later; checkpoints never run on the main connection. Depends on SQLite and the engine log.
#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

// A writer in another process gets this long before a call gives up; the game is the only
// writer in practice, so this is only ever reached when something else holds the file.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    "  value"
    ") WITHOUT ROWID";

constexpr const char* kSelectSql = "SELECT type, value FROM preferences WHERE name = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO preferences (name, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (name) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kExistsSql = "SELECT 1 FROM preferences WHERE name = ?1";
// The keys from ?1 up to, not including, ?2: a walk along the primary key.
constexpr const char* kRangeSql =
    "SELECT name, value FROM preferences WHERE name >= ?1 AND name < ?2 AND type = 0";
constexpr const char* kDeleteSql = "DELETE FROM preferences WHERE name = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM preferences";

// Puts a cached statement back in its initial state, whichever way the call leaves.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementReset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* statement_;
};

// The file holds something that is not our store: moving it aside is the only way forward.
bool isUnusableContent(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

// The outcome of opening one file: a ready database, or the SQLite code that stopped it.
struct OpenResult {
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    std::string message;
};

// PRAGMA quick_check answers "ok" in its single row when the file's structure is sound.
int checkStructure(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        code = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok"
                   ? SQLITE_OK
                   : SQLITE_CORRUPT;
    }
    sqlite3_finalize(check);
    return code;
}

int prepareStore(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL + FULL: a commit is one append and one fsync of the log, and survives power loss.
    int code = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) code = checkStructure(db);
    if (code == SQLITE_OK) code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) code = SQLITE_READONLY;
    return code;
}

OpenResult openDatabase(const std::filesystem::path& file) {
    OpenResult result;
    result.code = sqlite3_open_v2(file.c_str(), &result.db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result.code == SQLITE_OK) result.code = prepareStore(result.db);
    if (result.code != SQLITE_OK) {
        result.message = result.db ? sqlite3_errmsg(result.db) : sqlite3_errstr(result.code);
        if (result.message == "not an error") result.message = sqlite3_errstr(result.code);
        sqlite3_close_v2(result.db);
        result.db = nullptr;
    }
    return result;
}

// Keeps the bad file (and its log, which may hold the latest writes) for whoever looks later.
bool moveAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::error("Preferences: cannot move " + file.string() + " aside: " + ec.message());
        return false;
    }
    std::filesystem::path wal = file, walAside = aside, shm = file;
    wal += "-wal";
    walAside += "-wal";
    shm += "-shm";
    if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, walAside, ec);
    std::filesystem::remove(shm, ec);
    Log::error("Preferences: " + file.string() + " was not a readable store; moved it to " +
               aside.string() + " and started afresh");
    return true;
}

// The first text after every key that starts with `prefix`, in SQLite's byte order.
std::string pastPrefix(std::string_view prefix) {
    std::string end(prefix);
    while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xFF)
        end.pop_back();
    // No key of the game starts with a 0xFF byte, which UTF-8 never holds.
    if (end.empty()) return std::string(4, '\xFF');
    end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    return end;
}

// The integer of a row as getInt reads it; nothing (with a warning) for a damaged one.
std::optional<int> integerOf(sqlite3_stmt* row, int column, std::string_view key) {
    const sqlite3_int64 value = sqlite3_column_int64(row, column);
    if (sqlite3_column_type(row, column) != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX) {
        Log::warning("Preferences: \"" + std::string(key) +
                     "\" holds a malformed integer; using the default");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

// The thread that puts committed writes on the disk: it syncs the log and checkpoints it into
// the file through its own connection, after each burst of writes. Nothing else touches the
// disk for the store while it runs, and the main thread only counts its writes to it.
class Preferences::DiskSync {
public:
    // Nothing (with an error log) when the second connection or the thread cannot start; the
    // store then syncs every write itself.
    static std::unique_ptr<DiskSync> start(const std::filesystem::path& file) {
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            Log::error("Preferences: no disk sync for " + file.string() + ": " +
                       (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
            sqlite3_close_v2(db);
            return nullptr;
        }
        std::filesystem::path log = file;
        log += "-wal";
        auto sync = std::unique_ptr<DiskSync>(new DiskSync(db, std::move(log)));
        try {
            sync->thread_ = std::thread([raw = sync.get()] { raw->run(); });
        } catch (const std::system_error& e) {
            Log::error(std::string("Preferences: cannot start the disk sync: ") + e.what());
            return nullptr;
        }
        return sync;
    }

    // Syncs what is still waiting, then stops.
    ~DiskSync() {
        if (thread_.joinable()) {
            stopping_ = true;
            // A count of its own wakes the thread, which syncs once more and stops.
            committed_.fetch_add(1);
            committed_.notify_one();
            thread_.join();
        }
        if (logFd_ >= 0) ::close(logFd_);
        sqlite3_close_v2(db_);
    }
    DiskSync(const DiskSync&) = delete;
    DiskSync& operator=(const DiskSync&) = delete;

    // The main thread's only work for the disk: a count and a wake, no lock it could wait on.
    void committed() {
        committed_.fetch_add(1);
        committed_.notify_one();
    }

    void flush() {
        const std::uint64_t target = committed_.load();
        for (std::uint64_t done = onDisk_.load(); done < target; done = onDisk_.load())
            onDisk_.wait(done);
    }

private:
    DiskSync(sqlite3* db, std::filesystem::path log) : db_(db), log_(std::move(log)) {}

    void run() {
        std::uint64_t synced = 0;
        while (true) {
            committed_.wait(synced);
            // Every write counted so far is in the log, so one sync covers them all.
            const std::uint64_t target = committed_.load();
            syncToDisk();
            synced = target;
            onDisk_.store(target);
            onDisk_.notify_all();
            if (stopping_ && committed_.load() == target) return;
        }
    }

    void syncToDisk() {
        // The log exists from the store's first write on; until then there is nothing to sync.
        if (logFd_ < 0) logFd_ = ::open(log_.c_str(), O_RDONLY | O_CLOEXEC);
        if (logFd_ >= 0 && ::fdatasync(logFd_) != 0)
            Log::error("Preferences: syncing " + log_.string() +
                       " failed: " + std::strerror(errno));
        // Passive: it folds in what no reader still needs and never makes the main thread wait.
        const int code =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_LOCKED)
            Log::error("Preferences: checkpoint of " + log_.string() +
                       " failed: " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    std::filesystem::path log_;
    int logFd_ = -1;
    std::atomic<std::uint64_t> committed_{0};
    std::atomic<std::uint64_t> onDisk_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct Preferences::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* range = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {select, upsert, exists, range, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
    }

    int prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&select, kSelectSql}, {&upsert, kUpsertSql}, {&exists, kExistsSql},
            {&range, kRangeSql},   {&remove, kDeleteSql}, {&removeAll, kDeleteAllSql}};
        for (const auto& [statement, sql] : all) {
            int code =
                sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (code != SQLITE_OK) return code;
        }
        return SQLITE_OK;
    }
};

std::unique_ptr<Preferences> Preferences::open(const std::filesystem::path& file) {
    OpenResult opened = openDatabase(file);
    if (isUnusableContent(opened.code) && moveAside(file)) opened = openDatabase(file);
    if (!opened.db) {
        Log::error("Preferences: cannot open " + file.string() + ": " + opened.message);
        return nullptr;
    }
    auto statements = std::make_unique<Statements>();
    if (statements->prepare(opened.db) != SQLITE_OK) {
        // Only a table made by someone else gets here; leave the file as it is.
        Log::error("Preferences: " + file.string() +
                   " holds an unknown table layout: " + sqlite3_errmsg(opened.db));
        statements.reset();
        sqlite3_close_v2(opened.db);
        return nullptr;
    }
    auto store =
        std::unique_ptr<Preferences>(new Preferences(file, opened.db, std::move(statements)));
    store->startDiskSync();
    return store;
}

Preferences::Preferences(std::filesystem::path file, sqlite3* db,
                         std::unique_ptr<Statements> statements)
    : file_(std::move(file)), db_(db), statements_(std::move(statements)) {}

Preferences::~Preferences() {
    // The sync finishes first; then the last connection folds the log in, synced, as it closes.
    diskSync_.reset();
    sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    statements_.reset();
    sqlite3_close_v2(db_);
}

void Preferences::startDiskSync() {
    // A store in memory (no file) has nothing to sync.
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(mode, 0);
        wal = name && std::string_view(reinterpret_cast<const char*>(name)) == "wal";
    }
    sqlite3_finalize(mode);
    if (!wal) return;
    diskSync_ = DiskSync::start(file_);
    // Without the thread every commit keeps syncing itself, as it must.
    if (!diskSync_) return;
    if (sqlite3_exec(db_, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError("hand the disk sync to its thread");
        sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA wal_autocheckpoint = 1000", nullptr, nullptr, nullptr);
        diskSync_.reset();
    }
}

void Preferences::committed() {
    if (!diskSync_) return;
    // A batch's writes reach the log when it commits, and only if it wrote at all.
    if (batchDepth_ > 0) {
        batchWrote_ = true;
        return;
    }
    diskSync_->committed();
}

void Preferences::flush() {
    if (diskSync_) diskSync_->flush();
}

bool Preferences::findValue(const std::string& key, ValueType type) {
    sqlite3_stmt* select = statements_->select;
    if (bindText(select, 1, key) != SQLITE_OK) {
        logError("reading \"" + key + "\"");
        return false;
    }
    int code = sqlite3_step(select);
    if (code == SQLITE_DONE) return false;
    if (code != SQLITE_ROW) {
        logError("reading \"" + key + "\"");
        return false;
    }
    return sqlite3_column_int(select, 0) == static_cast<int>(type);
}

int Preferences::getInt(const std::string& key, int def) {
    StatementReset reset(statements_->select);
    if (!findValue(key, ValueType::Int)) return def;
    return integerOf(statements_->select, 1, key).value_or(def);
}

float Preferences::getFloat(const std::string& key, float def) {
    StatementReset reset(statements_->select);
    if (!findValue(key, ValueType::Float)) return def;
    sqlite3_stmt* row = statements_->select;
    // SQLite keeps a NaN as NULL.
    if (sqlite3_column_type(row, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    double value = sqlite3_column_double(row, 1);
    if (sqlite3_column_type(row, 1) != SQLITE_FLOAT ||
        (std::isfinite(value) && std::fabs(value) > FLT_MAX)) {
        Log::warning("Preferences: \"" + key + "\" holds a malformed float; using the default");
        return def;
    }
    return static_cast<float>(value);
}

std::string Preferences::getString(const std::string& key, const std::string& def) {
    StatementReset reset(statements_->select);
    if (!findValue(key, ValueType::Text)) return def;
    sqlite3_stmt* row = statements_->select;
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) {
        Log::warning("Preferences: \"" + key + "\" holds a malformed text; using the default");
        return def;
    }
    const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 1));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
}

void Preferences::forEachInt(std::string_view prefix,
                             const std::function<void(std::string_view rest, int value)>& each) {
    sqlite3_stmt* range = statements_->range;
    StatementReset reset(range);
    if (bindText(range, 1, prefix) != SQLITE_OK ||
        bindText(range, 2, pastPrefix(prefix)) != SQLITE_OK) {
        logError("reading the keys under \"" + std::string(prefix) + "\"");
        return;
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(range)) == SQLITE_ROW) {
        const auto* name = static_cast<const char*>(sqlite3_column_blob(range, 0));
        const std::string_view key(name ? name : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(range, 0)));
        // The range holds only keys that start with the prefix.
        if (key.size() < prefix.size()) continue;
        if (const std::optional<int> value = integerOf(range, 1, key))
            each(key.substr(prefix.size()), *value);
    }
    if (code != SQLITE_DONE) logError("reading the keys under \"" + std::string(prefix) + "\"");
}

bool Preferences::setInt(const std::string& key, int value) {
    StatementReset reset(statements_->upsert);
    return sqlite3_bind_int64(statements_->upsert, 3, value) == SQLITE_OK &&
           storeValue(key, ValueType::Int);
}

bool Preferences::setFloat(const std::string& key, float value) {
    StatementReset reset(statements_->upsert);
    return sqlite3_bind_double(statements_->upsert, 3, value) == SQLITE_OK &&
           storeValue(key, ValueType::Float);
}

bool Preferences::setString(const std::string& key, const std::string& value) {
    StatementReset reset(statements_->upsert);
    if (bindText(statements_->upsert, 3, value) != SQLITE_OK) {
        logError("storing \"" + key + "\"");
        return false;
    }
    return storeValue(key, ValueType::Text);
}

bool Preferences::storeValue(const std::string& key, ValueType type) {
    sqlite3_stmt* upsert = statements_->upsert;
    if (bindText(upsert, 1, key) != SQLITE_OK ||
        sqlite3_bind_int(upsert, 2, static_cast<int>(type)) != SQLITE_OK) {
        logError("storing \"" + key + "\"");
        return false;
    }
    return runWrite(upsert, "storing \"" + key + "\"");
}

bool Preferences::hasKey(const std::string& key) {
    sqlite3_stmt* exists = statements_->exists;
    StatementReset reset(exists);
    if (bindText(exists, 1, key) != SQLITE_OK) {
        logError("looking up \"" + key + "\"");
        return false;
    }
    int code = sqlite3_step(exists);
    if (code != SQLITE_ROW && code != SQLITE_DONE) logError("looking up \"" + key + "\"");
    return code == SQLITE_ROW;
}

bool Preferences::deleteKey(const std::string& key) {
    StatementReset reset(statements_->remove);
    if (bindText(statements_->remove, 1, key) != SQLITE_OK) {
        logError("deleting \"" + key + "\"");
        return false;
    }
    return runWrite(statements_->remove, "deleting \"" + key + "\"");
}

bool Preferences::deleteAll() {
    StatementReset reset(statements_->removeAll);
    return runWrite(statements_->removeAll, "deleting every key");
}

bool Preferences::runWrite(sqlite3_stmt* statement, const std::string& what) {
    if (sqlite3_step(statement) == SQLITE_DONE) {
        committed();
        return true;
    }
    logError(what);
    return false;
}

void Preferences::logError(const std::string& what) const {
    Log::error("Preferences: " + what + " in " + file_.string() +
               " failed: " + sqlite3_errmsg(db_));
}

Preferences::Batch::Batch(Preferences& preferences) : preferences_(preferences) {
    preferences_.beginBatch();
}

Preferences::Batch::~Batch() {
    preferences_.endBatch();
}

void Preferences::beginBatch() {
    if (batchDepth_++ > 0) return;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        logError("start a batch");
}

void Preferences::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    const bool wrote = batchWrote_;
    batchWrote_ = false;
    if (sqlite3_get_autocommit(db_)) return;  // the batch never started
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError("commit a batch");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (wrote) committed();
}

}  // namespace engine
