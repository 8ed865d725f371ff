// Folds the SQLite log (WAL) back into the database file on a thread of its own, so that the
// writer never waits for a checkpoint's copying and syncing: a commit only appends to the log.
// The writer's commits report the log's size; past a threshold the thread copies what it can
// without blocking anyone. Once the log has grown long, the writer itself rewinds it between
// two transactions, which costs it only the copy of the log's last pages and one sync.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/sqlite_connection.h"

namespace tonkerel::server {

class SqliteCheckpointer {
public:
    // SQLite's own automatic checkpoint starts at this many pages of log.
    static constexpr int kCheckpointPages = 1000;
    // 64 MiB of log: copied already for the most part, it is rewound by the writer itself.
    static constexpr int kRestartPages = 16384;

    // nullptr when its connection cannot be opened; `error` says why. Tests pass a small
    // `restartPages` to reach the rewind quickly.
    static std::unique_ptr<SqliteCheckpointer> start(const std::string& path, std::string& error,
                                                     int restartPages = kRestartPages);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Takes over checkpointing from `writer`, which must be closed before this is destroyed.
    void watch(SqliteConnection& writer);

private:
    SqliteCheckpointer(std::unique_ptr<SqliteConnection> connection, int restartPages);
    static int onCommit(void* self, sqlite3* db, const char* name, int logPages);
    void run();
    void checkpoint();

    std::unique_ptr<SqliteConnection> connection_;
    const int restartPages_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tonkerel::server
