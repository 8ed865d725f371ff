#include "server/sqlite_checkpointer.h"

#include "engine/core/log.h"

namespace tonkerel::server {

std::unique_ptr<SqliteCheckpointer> SqliteCheckpointer::start(const std::string& path,
                                                              std::string& error,
                                                              int restartPages) {
    std::unique_ptr<SqliteConnection> connection = SqliteConnection::open(path, error);
    if (!connection) return nullptr;
    return std::unique_ptr<SqliteCheckpointer>(
        new SqliteCheckpointer(std::move(connection), restartPages));
}

SqliteCheckpointer::SqliteCheckpointer(std::unique_ptr<SqliteConnection> connection,
                                       int restartPages)
    : connection_(std::move(connection)), restartPages_(restartPages), thread_([this] { run(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SqliteCheckpointer::watch(SqliteConnection& writer) {
    // A WAL hook replaces SQLite's automatic checkpoint on that connection.
    sqlite3_wal_hook(writer.handle(), &SqliteCheckpointer::onCommit, this);
}

int SqliteCheckpointer::onCommit(void* self, sqlite3* db, const char*, int logPages) {
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    if (logPages >= checkpointer->restartPages_) {
        // A writer that never pauses finds the log never fully copied when it begins, so it
        // never rewinds it: here, between two of its transactions, it copies the little the
        // thread left and makes its next transaction start the log afresh. Without waiting:
        // busy means the thread is at it, or a long read (a rank rebuild) still uses the log,
        // which then grows until the read ends; the next commit tries again.
        sqlite3_busy_timeout(db, 0);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        sqlite3_busy_timeout(db, SqliteConnection::kBusyTimeoutMs);
    } else if (logPages >= kCheckpointPages) {
        {
            std::lock_guard lock(checkpointer->mutex_);
            checkpointer->due_ = true;
        }
        checkpointer->wake_.notify_one();
    }
    return SQLITE_OK;
}

void SqliteCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        checkpoint();
        lock.lock();
    }
}

void SqliteCheckpointer::checkpoint() {
    const int code = sqlite3_wal_checkpoint_v2(connection_->handle(), nullptr,
                                               SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy: another process is checkpointing; next time then.
    if (code != SQLITE_OK && code != SQLITE_BUSY) {
        engine::Log::warning("SqliteStore: a checkpoint failed: " + connection_->errorMessage());
    }
}

}  // namespace tonkerel::server
