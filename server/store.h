// The service's durable facts: accounts, sessions, best scores and plays, songs, the remote
// configuration, cross-promotion entries, uploads, player data, stored events and push
// messages. SqliteStore keeps them in one file, PostgresStore in a PostgreSQL database; both
// take calls from any thread. Nothing here throws: a failure is logged and answered as a
// failed result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonkerel::server {

struct Account {
    int64_t id = 0;
    std::string userName;
    std::string displayName;
    std::string passwordHash;
    bool banned = false;
};

struct ScoreReport {
    int64_t accountId = 0;
    std::string songId;
    int64_t score = 0;
    int star = 0;
};

// What a report left as the player's best on its song. `order` is when that best was first
// reached, growing across the whole store: the rank index breaks ties by it.
struct ScoreOutcome {
    bool stored = false;    // false: the write failed and nothing of the report was kept
    bool improved = false;  // the report raised the best (or was the first)
    bool first = false;     // the player had no best on this song before
    int64_t bestScore = 0;
    int bestStar = 0;
    int64_t order = 0;
};

struct BestEntry {
    std::string board;
    int64_t accountId = 0;
    int64_t score = 0;
    int64_t order = 0;
};

struct SongRecord {
    std::string id;
    std::string title;
    std::string singer;
    int64_t version = 0;  // the song list version its addition made
};

struct PromoRecord {
    int64_t id = 0;
    std::string json;  // the entry as "list_ads" carries it, without its id
};

struct UploadRecord {
    std::string contentType;
    std::string bytes;
};

// A message of the push channel, as one player's device gets it.
struct PushRecord {
    int64_t id = 0;
    int64_t accountId = 0;
    std::string title;
    std::string body;
    std::string data;  // the JSON object the game reads ("action_type")
};

struct PlayerRow {
    int64_t accountId = 0;
    std::string userName;
    std::string displayName;
};

class Store {
public:
    virtual ~Store() = default;

    // Creates the tables when missing; false (logged) when the store cannot be used.
    virtual bool open() = 0;

    // Accounts. createAccount answers nullopt when the user name is taken or the write fails.
    virtual std::optional<Account> findAccountByName(const std::string& userName) = 0;
    virtual std::optional<Account> findAccount(int64_t id) = 0;
    virtual std::optional<int64_t> createAccount(const std::string& userName,
                                                 const std::string& displayName,
                                                 const std::string& passwordHash) = 0;
    virtual bool setBanned(int64_t accountId, bool banned) = 0;
    virtual bool setDisplayName(int64_t accountId, const std::string& displayName) = 0;
    virtual int64_t countAccounts() = 0;
    // Display names of the given accounts, for leaderboard entries.
    virtual std::vector<PlayerRow> players(std::span<const int64_t> accountIds) = 0;

    // Sessions, by the SHA-256 of the token (the token itself is never stored).
    virtual bool createSession(const std::string& tokenHash, int64_t accountId,
                               int64_t expiresAtUnix) = 0;
    virtual std::optional<int64_t> findSession(const std::string& tokenHash, int64_t nowUnix) = 0;

    // Scores: every report is kept as a play, and raises the best when it beats it. One call is
    // one transaction; the outcomes come in the order of the reports.
    virtual void recordScores(std::span<const ScoreReport> reports,
                              std::vector<ScoreOutcome>& outcomes) = 0;
    // Every best of every board, for rebuilding a rank index; in no particular order.
    virtual void forEachBest(const std::function<void(const BestEntry&)>& visit) = 0;
    virtual std::optional<ScoreOutcome> best(int64_t accountId, const std::string& songId) = 0;
    virtual int64_t countPlays(const std::string& songId) = 0;
    // Trophy boards ("TLBG", "TLBBC:<country>") are bests like songs' and share their table.
    virtual ScoreOutcome setTrophies(int64_t accountId, const std::string& board,
                                     int64_t trophies) = 0;

    // Songs added by the operator. addSong answers the new song list version, or 0 on failure.
    virtual int64_t addSong(const SongRecord& song, const std::string& levelJson) = 0;
    virtual int64_t songListVersion() = 0;
    virtual std::vector<SongRecord> songsAfter(int64_t version) = 0;
    virtual std::vector<SongRecord> songs() = 0;
    virtual std::optional<std::string> songLevel(const std::string& songId) = 0;
    // The song ids that have at least one best score, with the count of players on each.
    virtual std::vector<std::pair<std::string, int64_t>> scoredSongs() = 0;

    // The remote configuration object's JSON text; empty when none was set.
    virtual std::string config() = 0;
    virtual bool setConfig(const std::string& json) = 0;

    // Cross-promotion entries.
    virtual int64_t addPromo(const std::string& json) = 0;
    virtual std::vector<PromoRecord> promos() = 0;
    virtual bool removePromo(int64_t id) = 0;

    // The player's own data object (update_player_data), merged key by key; "{}" when none.
    virtual std::string playerData(int64_t accountId) = 0;
    virtual bool mergePlayerData(int64_t accountId, const std::string& json) = 0;

    // Events kept for the operator: the code, the account and the request's JSON text.
    virtual bool storeEvent(int64_t accountId, const std::string& code,
                            const std::string& json) = 0;
    virtual int64_t countEvents(const std::string& code) = 0;

    // Uploads: an id handed out first, then at most one file for it.
    virtual bool createUpload(const std::string& uploadId, int64_t accountId) = 0;
    virtual bool storeUpload(const std::string& uploadId, const UploadRecord& file) = 0;
    virtual std::optional<UploadRecord> upload(const std::string& uploadId) = 0;
    // True when the id was handed out and holds no file yet.
    virtual bool uploadPending(const std::string& uploadId) = 0;

    // Push messages: one row per player a message goes to, waiting until that player's device
    // acknowledges it. queuePush sends to one account, or to every account there is when
    // `accountId` is empty; it answers how many players it went to, or -1 on failure.
    virtual int64_t queuePush(std::optional<int64_t> accountId, const PushRecord& message) = 0;
    // Marks the account's messages up to `ackId` delivered (none when it is 0), then answers
    // the ones still waiting, oldest first, at most `limit`; nothing on failure.
    virtual std::optional<std::vector<PushRecord>> takePush(int64_t accountId, int64_t ackId,
                                                            int limit) = 0;
    // The messages queued after `afterId` (id and account only), oldest first, at most `limit`:
    // what a server's channels watch for. lastPushId is where the watch starts.
    virtual std::vector<PushRecord> pushQueuedAfter(int64_t afterId, int limit) = 0;
    virtual int64_t lastPushId() = 0;
};

// Opens the store a URL names: "postgresql://..." (or "postgres://...") for PostgreSQL, an
// empty text for "<dataDir>/tonkerel-server.sqlite", "sqlite:PATH" for another SQLite file.
std::unique_ptr<Store> openStore(const std::string& url, const std::string& dataDir,
                                 std::string& error);

}  // namespace tonkerel::server
