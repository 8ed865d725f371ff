// The store in a PostgreSQL database, for several server processes sharing one store. Every
// write is correct with other processes writing at once: unique keys and ON CONFLICT decide
// races, a best is only overwritten if it still holds what the batch read, and a batch that
// loses a race runs again, then with its rows locked in one order. Calls lease a connection
// from a small pool; no pqxx exception leaves this class.
#pragma once

#include <memory>
#include <string>

#include "server/bench_seed.h"
#include "server/connection_pool.h"
#include "server/store.h"

namespace tonkerel::server {

class PostgresStore final : public Store {
public:
    explicit PostgresStore(std::string url, size_t connections = 8);
    ~PostgresStore() override;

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

    // Fills a store that holds no account yet; false (logged) otherwise or on failure.
    bool seedForBench(const BenchSeed& seed);

    // The URL with its password taken out, for log lines and messages.
    static std::string redactUrl(const std::string& url);

private:
    struct Link;
    using Pool = ConnectionPool<Link>;

    std::unique_ptr<Link> connect();
    // Leases a connection and runs `body` on it; `failed` when it throws (logged as `what`).
    template <typename Result, typename Body>
    Result run(const char* what, Result failed, Body&& body);

    std::string url_;
    std::string shownUrl_;
    std::unique_ptr<Pool> pool_;
};

}  // namespace tonkerel::server
