// The store in one SQLite file: the default for a single server process, and what operator
// commands open beside a running server (other processes share the file through WAL and the
// busy timeout). All writes go through one connection under a mutex, each call one
// transaction; reads lease a connection from a small pool.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "server/bench_seed.h"
#include "server/connection_pool.h"
#include "server/sqlite_checkpointer.h"
#include "server/sqlite_connection.h"
#include "server/sqlite_query.h"
#include "server/store.h"

namespace tonkerel::server {

class SqliteStore final : public Store {
public:
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;

    bool open() override;

    std::optional<Account> findAccountByName(const std::string& userName) override;
    std::optional<Account> findAccount(int64_t id) override;
    std::optional<int64_t> createAccount(const std::string& userName,
                                         const std::string& displayName,
                                         const std::string& passwordHash) override;
    bool setBanned(int64_t accountId, bool banned) override;
    bool setDisplayName(int64_t accountId, const std::string& displayName) override;
    int64_t countAccounts() override;
    std::vector<PlayerRow> players(std::span<const int64_t> accountIds) override;

    bool createSession(const std::string& tokenHash, int64_t accountId,
                       int64_t expiresAtUnix) override;
    std::optional<int64_t> findSession(const std::string& tokenHash, int64_t nowUnix) override;

    void recordScores(std::span<const ScoreReport> reports,
                      std::vector<ScoreOutcome>& outcomes) override;
    void forEachBest(const std::function<void(const BestEntry&)>& visit) override;
    std::optional<ScoreOutcome> best(int64_t accountId, const std::string& songId) override;
    int64_t countPlays(const std::string& songId) override;
    ScoreOutcome setTrophies(int64_t accountId, const std::string& board,
                             int64_t trophies) override;

    int64_t addSong(const SongRecord& song, const std::string& levelJson) override;
    int64_t songListVersion() override;
    std::vector<SongRecord> songsAfter(int64_t version) override;
    std::vector<SongRecord> songs() override;
    std::optional<std::string> songLevel(const std::string& songId) override;
    std::vector<std::pair<std::string, int64_t>> scoredSongs() override;

    std::string config() override;
    bool setConfig(const std::string& json) override;

    int64_t addPromo(const std::string& json) override;
    std::vector<PromoRecord> promos() override;
    bool removePromo(int64_t id) override;

    std::string playerData(int64_t accountId) override;
    bool mergePlayerData(int64_t accountId, const std::string& json) override;

    bool storeEvent(int64_t accountId, const std::string& code, const std::string& json) override;
    int64_t countEvents(const std::string& code) override;

    bool createUpload(const std::string& uploadId, int64_t accountId) override;
    bool storeUpload(const std::string& uploadId, const UploadRecord& file) override;
    std::optional<UploadRecord> upload(const std::string& uploadId) override;
    bool uploadPending(const std::string& uploadId) override;

    int64_t queuePush(std::optional<int64_t> accountId, const PushRecord& message) override;
    std::optional<std::vector<PushRecord>> takePush(int64_t accountId, int64_t ackId,
                                                    int limit) override;
    std::vector<PushRecord> pushQueuedAfter(int64_t afterId, int limit) override;
    int64_t lastPushId() override;

    // Fills a store that holds no account yet; false (logged) otherwise or on failure. The
    // load's log is folded into the file before it returns, so writes measured after it do
    // not pay for that.
    bool seedForBench(const BenchSeed& seed);

private:
    using Readers = ConnectionPool<SqliteConnection>;
    using WriteBody = std::function<bool(SqliteConnection&)>;
    using SeedRow = std::function<bool(SqliteConnection&, int64_t)>;

    std::unique_ptr<SqliteConnection> openConnection();
    // Runs `body` in one write transaction; false (rolled back, logged as `what`) when the
    // body or the commit fails.
    bool write(const char* what, const WriteBody& body);
    // One statement run on its own on the write connection; the changed rows, or -1.
    int64_t writeOne(const char* what, const char* sql,
                     const std::function<void(SqliteQuery&)>& bind);
    Readers::Lease reader();
    void logFailure(const char* what, SqliteConnection& connection) const;
    int64_t readCount(const char* what, const char* sql, std::optional<std::string_view> key);
    std::vector<SongRecord> readSongs(const char* what, int64_t version);
    // Writes rows 0..rows-1 with `row`, a transaction per chunk of them.
    bool writeInChunks(const char* what, int64_t rows, const SeedRow& row);
    bool foldLogIntoFile();

    std::filesystem::path file_;
    std::mutex writeMutex_;
    // Declared before the writer, which must close first.
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    std::unique_ptr<SqliteConnection> writer_;
    std::unique_ptr<Readers> readers_;
};

}  // namespace tonkerel::server
