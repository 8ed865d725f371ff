// The SQLite log is folded back into the file beside the writer, and rewound by it, without
// the writer ever waiting for a reader that holds the log.
#include "server/sqlite_checkpointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using tonkerel::server::SqliteCheckpointer;
using tonkerel::server::SqliteConnection;

constexpr int kRestartPages = 40;

class SqliteCheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        writer_ = SqliteConnection::open(path_, error);
        ASSERT_TRUE(writer_) << error;
        ASSERT_TRUE(writer_->exec("CREATE TABLE pages (bytes BLOB)"));
        checkpointer_ = SqliteCheckpointer::start(path_, error, kRestartPages);
        ASSERT_TRUE(checkpointer_) << error;
        checkpointer_->watch(*writer_);
    }
    void TearDown() override { writer_.reset(); }

    // Commits a few pages of log; answers the seconds the commit took.
    double commitPages() {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(writer_->exec("INSERT INTO pages VALUES (zeroblob(10000))"));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    int logPages() {
        int pages = 0;
        sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages,
                                  nullptr);
        return pages;
    }

    testsupport::TempDir dir_;
    const std::string path_ = (dir_ / "store.sqlite").string();
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    std::unique_ptr<SqliteConnection> writer_;
};

TEST_F(SqliteCheckpointerTest, AReaderHoldingTheLogNeverStallsTheWriter) {
    std::string error;
    std::unique_ptr<SqliteConnection> reader = SqliteConnection::open(path_, error);
    ASSERT_TRUE(reader) << error;
    // An open read transaction: the snapshot a long forEachBest holds.
    ASSERT_TRUE(reader->exec("BEGIN; SELECT count(*) FROM pages;"));
    double slowest = 0;
    // Stops at the first slow commit: a stalled writer would otherwise wait at every one.
    for (int i = 0; i < 4 * kRestartPages && slowest < 1.0; ++i) {
        slowest = std::max(slowest, commitPages());
    }
    EXPECT_GT(logPages(), kRestartPages) << "the reader kept the log from being rewound";
    // The busy timeout is 5 s: a writer that waited for the reader would take that long.
    EXPECT_LT(slowest, 1.0);

    // Once the read ends, the writer rewinds the log at its next commits.
    ASSERT_TRUE(reader->exec("COMMIT"));
    for (int i = 0; i < 3; ++i)
        commitPages();
    EXPECT_LT(logPages(), kRestartPages);
}

}  // namespace
