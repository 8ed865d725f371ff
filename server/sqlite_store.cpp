// SqliteStore: the tables, the statements, and the one write transaction per call. Every value
// is bound, never spliced into SQL. Depends on SQLite, nlohmann-json (through best_rules) and
// the engine log.
#include "server/sqlite_store.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>
#include <thread>

#include "engine/core/log.h"
#include "server/best_rules.h"

namespace tonkerel::server {
namespace {

using engine::Log;

// Reads are few next to the writes (sessions, leaderboard names, operator queries).
constexpr size_t kReaders = 4;
// The layout of the tables this server makes; a file made by a newer server is left alone.
constexpr int64_t kSchemaVersion = 1;
constexpr const char* kSetSchemaVersion = "PRAGMA user_version = 1";
// The writer keeps the hot part of the best table in memory (256 MiB), and a log rewound after
// a long burst is cut back to 64 MiB.
constexpr const char* kWriterSettings =
    "PRAGMA cache_size = -262144; PRAGMA journal_size_limit = 67108864";
constexpr const char* kReaderSettings = "PRAGMA query_only = ON";
// Rows per transaction while seeding, so the log is checkpointed as the load goes.
constexpr int64_t kSeedRowsPerCommit = 250000;

// Runs at each open, so each statement must leave existing tables and rows alone; a column changed
// here therefore does not reach a file that already has the table. The two counters rows must
// exist from the start, because writeCounter only updates and readCounter answers a missing row
// with false.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    user_name TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    banned INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS plays (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    song_id TEXT NOT NULL,
    score INTEGER NOT NULL,
    star INTEGER NOT NULL,
    played_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bests (
    board TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    score INTEGER NOT NULL,
    star INTEGER NOT NULL,
    ord INTEGER NOT NULL,
    PRIMARY KEY (board, account_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS song_stats (
    song_id TEXT PRIMARY KEY,
    players INTEGER NOT NULL,
    plays INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counters (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL) WITHOUT ROWID;
INSERT OR IGNORE INTO counters (name, value) VALUES ('best_order', 0), ('song_version', 1);
CREATE TABLE IF NOT EXISTS songs (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    singer TEXT NOT NULL,
    level TEXT NOT NULL,
    version INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS songs_by_version ON songs (version);
CREATE TABLE IF NOT EXISTS config (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    json TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS promos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    json TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS player_data (
    account_id INTEGER PRIMARY KEY REFERENCES accounts (id),
    json TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL,
    code TEXT NOT NULL,
    json TEXT NOT NULL,
    created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_code ON events (code);
CREATE TABLE IF NOT EXISTS uploads (
    id TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL,
    content_type TEXT,
    bytes BLOB,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    data TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    delivered_at INTEGER);
CREATE INDEX IF NOT EXISTS push_waiting ON push_messages (account_id, id)
    WHERE delivered_at IS NULL;
)sql";

// The highest order number given out so far. Song bests and trophy boards draw from this one
// counter, so no two of those draws share a number.
constexpr const char* kBestOrder = "best_order";
constexpr const char* kSongVersion = "song_version";

constexpr const char* kAccountByName =
    "SELECT id, user_name, display_name, password_hash, banned FROM accounts "
    "WHERE user_name = ?1";
constexpr const char* kAccountById =
    "SELECT id, user_name, display_name, password_hash, banned FROM accounts WHERE id = ?1";
constexpr const char* kInsertAccount =
    "INSERT INTO accounts (user_name, display_name, password_hash) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (user_name) DO NOTHING RETURNING id";
constexpr const char* kSetBanned = "UPDATE accounts SET banned = ?1 WHERE id = ?2";
constexpr const char* kSetDisplayName = "UPDATE accounts SET display_name = ?1 WHERE id = ?2";
constexpr const char* kCountAccounts = "SELECT count(*) FROM accounts";
constexpr const char* kPlayer = "SELECT user_name, display_name FROM accounts WHERE id = ?1";

constexpr const char* kInsertSession =
    "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)";
// The end is exclusive: a session with expires_at 1000 is found at 999 and no longer at 1000.
constexpr const char* kFindSession =
    "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2";

constexpr const char* kReadCounter = "SELECT value FROM counters WHERE name = ?1";
constexpr const char* kWriteCounter = "UPDATE counters SET value = ?1 WHERE name = ?2";
constexpr const char* kInsertPlay =
    "INSERT INTO plays (account_id, song_id, score, star, played_at) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kSelectBest =
    "SELECT score, star, ord FROM bests WHERE board = ?1 AND account_id = ?2";
constexpr const char* kWriteBest =
    "INSERT INTO bests (board, account_id, score, star, ord) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (board, account_id) DO UPDATE SET "
    "score = excluded.score, star = excluded.star, ord = excluded.ord";
// Adds to the row and does not replace it: 2 new players and 5 plays on a row of 10 and 40 make 12
// and 45.
constexpr const char* kAddSongStats =
    "INSERT INTO song_stats (song_id, players, plays) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (song_id) DO UPDATE SET "
    "players = players + excluded.players, plays = plays + excluded.plays";
constexpr const char* kAllBests = "SELECT board, account_id, score, ord FROM bests";
constexpr const char* kCountPlays = "SELECT plays FROM song_stats WHERE song_id = ?1";

// A song written again keeps its one row but takes the new version, so a reader that asks for
// songs after an older version gets it once more.
constexpr const char* kWriteSong =
    "INSERT INTO songs (id, title, singer, level, version) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (id) DO UPDATE SET title = excluded.title, singer = excluded.singer, "
    "level = excluded.level, version = excluded.version";
constexpr const char* kSongsAfter =
    "SELECT id, title, singer, version FROM songs WHERE version > ?1 ORDER BY version";
constexpr const char* kSongLevel = "SELECT level FROM songs WHERE id = ?1";
constexpr const char* kScoredSongs =
    "SELECT song_id, players FROM song_stats WHERE players > 0 ORDER BY song_id";

constexpr const char* kConfig = "SELECT json FROM config WHERE id = 1";
constexpr const char* kSetConfig =
    "INSERT INTO config (id, json) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET json = "
    "excluded.json";

constexpr const char* kInsertPromo = "INSERT INTO promos (json) VALUES (?1) RETURNING id";
constexpr const char* kPromos = "SELECT id, json FROM promos ORDER BY id";
constexpr const char* kDeletePromo = "DELETE FROM promos WHERE id = ?1";

constexpr const char* kPlayerData = "SELECT json FROM player_data WHERE account_id = ?1";
constexpr const char* kWritePlayerData =
    "INSERT INTO player_data (account_id, json) VALUES (?1, ?2) "
    "ON CONFLICT (account_id) DO UPDATE SET json = excluded.json";

constexpr const char* kInsertEvent =
    "INSERT INTO events (account_id, code, json, created_at) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kCountEvents = "SELECT count(*) FROM events WHERE code = ?1";

constexpr const char* kInsertUpload =
    "INSERT INTO uploads (id, account_id, created_at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (id) DO NOTHING";
constexpr const char* kStoreUpload =
    "UPDATE uploads SET content_type = ?1, bytes = ?2 WHERE id = ?3 AND bytes IS NULL";
constexpr const char* kUpload =
    "SELECT content_type, bytes FROM uploads WHERE id = ?1 AND bytes IS NOT NULL";
constexpr const char* kUploadPending = "SELECT 1 FROM uploads WHERE id = ?1 AND bytes IS NULL";

// Ids only grow (AUTOINCREMENT), so the channels' watch of "after id N" never misses a row.
constexpr const char* kQueuePushOne =
    "INSERT INTO push_messages (account_id, title, body, data, created_at) "
    "SELECT id, ?1, ?2, ?3, ?4 FROM accounts WHERE id = ?5";
constexpr const char* kQueuePushAll =
    "INSERT INTO push_messages (account_id, title, body, data, created_at) "
    "SELECT id, ?1, ?2, ?3, ?4 FROM accounts ORDER BY id";
constexpr const char* kAckPush =
    "UPDATE push_messages SET delivered_at = ?1 "
    "WHERE account_id = ?2 AND id <= ?3 AND delivered_at IS NULL";
constexpr const char* kWaitingPush =
    "SELECT id, account_id, title, body, data FROM push_messages "
    "WHERE account_id = ?1 AND delivered_at IS NULL ORDER BY id LIMIT ?2";
constexpr const char* kPushAfter =
    "SELECT id, account_id FROM push_messages WHERE id > ?1 ORDER BY id LIMIT ?2";
constexpr const char* kLastPushId = "SELECT coalesce(max(id), 0) FROM push_messages";

constexpr const char* kSeedAccount =
    "INSERT INTO accounts (id, user_name, display_name, password_hash) VALUES (?1, ?2, ?3, '')";
constexpr const char* kSeedBest =
    "INSERT INTO bests (board, account_id, score, star, ord) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kSeedSongStats =
    "INSERT INTO song_stats (song_id, players, plays) VALUES (?1, ?2, 0) "
    "ON CONFLICT (song_id) DO UPDATE SET players = excluded.players";

int64_t nowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads by position, so kAccountByName and kAccountById must keep selecting id, names, hash and
// ban flag in this order.
Account accountFrom(const SqliteQuery& row) {
    return Account{.id = row.integer(0),
                   .userName = row.text(1),
                   .displayName = row.text(2),
                   .passwordHash = row.text(3),
                   .banned = row.integer(4) != 0};
}

bool readCounter(SqliteConnection& db, const char* name, int64_t& value) {
    SqliteQuery query(db, kReadCounter);
    query.bind(std::string_view(name));
    if (!query.next()) return false;
    value = query.integer(0);
    return true;
}

bool writeCounter(SqliteConnection& db, const char* name, int64_t value) {
    SqliteQuery query(db, kWriteCounter);
    return query.bind(value).bind(std::string_view(name)).run();
}

// Keeps two cases apart: nullopt says the read failed, while a result whose `held` was not set
// says the account has no best on this board. Writers roll back on the first and carry on with the
// second.
std::optional<HeldBest> readBest(SqliteConnection& db, const std::string& board,
                                 int64_t accountId) {
    SqliteQuery query(db, kSelectBest);
    query.bind(board).bind(accountId);
    HeldBest held;
    if (query.next()) {
        held = HeldBest{.held = true,
                        .score = query.integer(0),
                        .star = static_cast<int>(query.integer(1)),
                        .order = query.integer(2)};
    }
    if (query.failed()) return std::nullopt;
    return held;
}

bool writeBest(SqliteConnection& db, const std::string& board, int64_t accountId,
               const HeldBest& best) {
    SqliteQuery query(db, kWriteBest);
    return query.bind(board)
        .bind(accountId)
        .bind(best.score)
        .bind(best.star)
        .bind(best.order)
        .run();
}

PushRecord pushFrom(const SqliteQuery& row) {
    return PushRecord{.id = row.integer(0),
                      .accountId = row.integer(1),
                      .title = row.text(2),
                      .body = row.text(3),
                      .data = row.text(4)};
}

// The plays and new players a batch adds to each song, written once per song at its end.
struct SongTally {
    int64_t plays = 0;
    int64_t newPlayers = 0;
};

// One report inside the batch's transaction; false when the batch must be rolled back.
bool recordReport(SqliteConnection& db, const ScoreReport& report, int64_t playedAt,
                  int64_t& lastOrder, ScoreOutcome& outcome,
                  std::map<std::string_view, SongTally>& tallies) {
    // The play goes in first because its foreign key on accounts is what finds an unknown account,
    // before a best or a tally has been touched.
    SqliteQuery play(db, kInsertPlay);
    play.bind(report.accountId).bind(report.songId).bind(report.score);
    play.bind(int64_t{report.star}).bind(playedAt);
    // Relies on the extended code that next stores, as the primary code is the same for each kind
    // of constraint. True leaves the outcome as recordScores reset it; any other error, such as a
    // full disk, undoes the batch.
    if (!play.run()) {
        // An unknown account: only this statement is undone, the batch goes on without it.
        return play.code() == SQLITE_CONSTRAINT_FOREIGNKEY;
    }
    // Sees what earlier reports of this batch wrote, since they share the transaction. Two reports
    // of one account on one song, 900 and then 950, are thus judged in turn, the second against
    // what the first left.
    std::optional<HeldBest> held = readBest(db, report.songId, report.accountId);
    if (!held) return false;
    // Offers the next number but spends it only when tookOrder is set. With lastOrder at 41 the
    // report is offered 42; if it does not take it, the next report is offered 42 again.
    const BestChange change = applyReport(*held, report, lastOrder + 1, outcome);
    if (change.tookOrder) ++lastOrder;
    if (change.write && !writeBest(db, report.songId, report.accountId, *held)) return false;
    SongTally& tally = tallies[report.songId];
    ++tally.plays;
    if (outcome.first) ++tally.newPlayers;
    return true;
}

}  // namespace

// Opens nothing yet: until open succeeds, write and reader log that the store is not open and hand
// back failure.
SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)) {}

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteConnection> SqliteStore::openConnection() {
    std::string error;
    std::unique_ptr<SqliteConnection> connection = SqliteConnection::open(file_.string(), error);
    if (!connection) Log::error("SqliteStore: cannot open " + file_.string() + ": " + error);
    return connection;
}

// Brings the store up in a fixed order: writer, version check, tables, writer settings,
// checkpointer, readers. A failure on the way drops the writer again, so later writes are refused,
// and the readers come last, when the tables exist.
bool SqliteStore::open() {
    std::lock_guard lock(writeMutex_);
    writer_ = openConnection();
    if (!writer_) return false;
    int64_t version = 0;
    {
        // Scoped so that the query is gone before writer_.reset(), since its destructor still uses
        // the connection's statement.
        SqliteQuery query(*writer_, "PRAGMA user_version");
        if (query.next()) version = query.integer(0);
    }
    if (version > kSchemaVersion) {
        Log::error("SqliteStore: " + file_.string() + " was made by a newer server (schema " +
                   std::to_string(version) + "); leaving it alone");
        writer_.reset();
        return false;
    }
    // In one transaction, so that two processes opening a new file do not both half-build it.
    const bool built = writer_->exec("BEGIN IMMEDIATE") && writer_->exec(kSchema) &&
                       writer_->exec(kSetSchemaVersion) && writer_->exec("COMMIT");
    // Closing the connection also ends a transaction left open by a step that failed midway, so no
    // partial tables remain. The message has to be logged before the reset, while the connection
    // still exists.
    if (!built || !writer_->exec(kWriterSettings)) {
        logFailure("creating the tables", *writer_);
        writer_.reset();
        return false;
    }
    std::string error;
    checkpointer_ = SqliteCheckpointer::start(file_.string(), error);
    if (!checkpointer_) {
        Log::error("SqliteStore: cannot open " + file_.string() + " for checkpoints: " + error);
        writer_.reset();
        return false;
    }
    // From here on the writer's commits report the log's size to the checkpointer. SQLite keeps a
    // bare pointer to it, so it has to live as long as the writer does.
    checkpointer_->watch(*writer_);
    readers_ = std::make_unique<Readers>(
        [this]() -> std::unique_ptr<SqliteConnection> {
            std::unique_ptr<SqliteConnection> connection = openConnection();
            if (connection && !connection->exec(kReaderSettings)) {
                logFailure("setting up a read connection", *connection);
                return nullptr;
            }
            return connection;
        },
        kReaders);
    return true;
}

// SQLite's message describes the latest call on the connection, so call this before anything else
// runs there.
void SqliteStore::logFailure(const char* what, SqliteConnection& connection) const {
    Log::error(std::string("SqliteStore: ") + what + " failed: " + connection.errorMessage());
}

// The writing methods below go through here. `body` gets the writer inside a transaction and says
// by its result whether to commit. It must not call another writing method, which would ask for
// writeMutex_ again. Queries made inside it are reset by the time it returns, so COMMIT finds no
// statement still running.
bool SqliteStore::write(const char* what, const WriteBody& body) {
    std::lock_guard lock(writeMutex_);
    if (!writer_) {
        Log::error(std::string("SqliteStore: ") + what + " failed: the store is not open");
        return false;
    }
    SqliteConnection& db = *writer_;
    // IMMEDIATE takes the write lock up front, waiting out other processes' writers.
    if (db.exec("BEGIN IMMEDIATE")) {
        if (body(db) && db.exec("COMMIT")) return true;
    }
    // Logged first, because ROLLBACK would replace the error message.
    logFailure(what, db);
    // Also needed when COMMIT fails, for instance as busy: the transaction is then still open and
    // the next BEGIN would fail. If BEGIN itself failed there is nothing to undo, and the error
    // from this call is ignored.
    db.exec("ROLLBACK");
    return false;
}

// Returns how many rows the statement changed. Zero is a normal answer, such as for an update of
// an id that does not exist; -1 stays when the transaction cannot begin or the statement fails.
// Callers that mean a single row compare with 1, so both come out as false.
int64_t SqliteStore::writeOne(const char* what, const char* sql,
                              const std::function<void(SqliteQuery&)>& bind) {
    int64_t changed = -1;
    write(what, [&](SqliteConnection& db) {
        SqliteQuery query(db, sql);
        bind(query);
        if (!query.run()) return false;
        // Read directly after the statement, as the count belongs to the latest change on this
        // connection.
        changed = sqlite3_changes64(db.handle());
        return true;
    });
    return changed;
}

// Takes no writeMutex_, so reads run beside a write and see the last committed state. An empty
// lease means there is no connection, and each caller tests for it.
SqliteStore::Readers::Lease SqliteStore::reader() {
    if (!readers_) {
        Log::error("SqliteStore: reading failed: the store is not open");
        return {};
    }
    return readers_->acquire();
}

std::optional<Account> SqliteStore::findAccountByName(const std::string& userName) {
    // The lease is declared before the query, here and in the readers below, so that the query is
    // destroyed first and the statement is reset before the connection goes back to the pool.
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kAccountByName);
    query.bind(userName);
    if (query.next()) return accountFrom(query);
    // No row and a failed read both end in nullopt; only the failure leaves a line in the log.
    if (query.failed()) logFailure("finding an account by name", *db);
    return std::nullopt;
}

std::optional<Account> SqliteStore::findAccount(int64_t id) {
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kAccountById);
    query.bind(id);
    if (query.next()) return accountFrom(query);
    if (query.failed()) logFailure("finding an account", *db);
    return std::nullopt;
}

std::optional<int64_t> SqliteStore::createAccount(const std::string& userName,
                                                  const std::string& displayName,
                                                  const std::string& passwordHash) {
    std::optional<int64_t> id;
    write("creating an account", [&](SqliteConnection& db) {
        SqliteQuery query(db, kInsertAccount);
        query.bind(userName).bind(displayName).bind(passwordHash);
        // No row back: the name is taken, which is an answer, not a failure.
        if (query.next()) id = query.integer(0);
        return !query.failed();
    });
    return id;
}

// SQLite counts a matched row even when the value stays the same, so banning a banned account is
// true again; an unknown id gives false.
bool SqliteStore::setBanned(int64_t accountId, bool banned) {
    return writeOne("banning an account", kSetBanned,
                    [&](SqliteQuery& query) { query.bind(int64_t{banned}).bind(accountId); }) == 1;
}

bool SqliteStore::setDisplayName(int64_t accountId, const std::string& displayName) {
    return writeOne("renaming an account", kSetDisplayName,
                    [&](SqliteQuery& query) { query.bind(displayName).bind(accountId); }) == 1;
}

// `key`, when present, becomes ?1, so the SQL must have a parameter exactly then. A missing row
// reads as 0, such as a song nobody has played, and so does a failed read, which the log alone
// tells apart.
int64_t SqliteStore::readCount(const char* what, const char* sql,
                               std::optional<std::string_view> key) {
    auto db = reader();
    if (!db) return 0;
    SqliteQuery query(*db, sql);
    if (key) query.bind(*key);
    if (query.next()) return query.integer(0);
    if (query.failed()) logFailure(what, *db);
    return 0;
}

int64_t SqliteStore::countAccounts() {
    return readCount("counting accounts", kCountAccounts, std::nullopt);
}

// An id without an account is left out, so the result can be shorter than the list asked for, and
// callers must match by the id in each row rather than by position.
std::vector<PlayerRow> SqliteStore::players(std::span<const int64_t> accountIds) {
    std::vector<PlayerRow> rows;
    auto db = reader();
    if (!db) return rows;
    rows.reserve(accountIds.size());
    // A leaderboard page at a time: one indexed look-up per id costs about a microsecond.
    for (int64_t id : accountIds) {
        // Made anew for each id: the previous query has to reset the cached statement before it is
        // bound again.
        SqliteQuery query(*db, kPlayer);
        query.bind(id);
        if (query.next()) rows.push_back({id, query.text(0), query.text(1)});
        if (query.failed()) {
            logFailure("reading player names", *db);
            return {};
        }
    }
    return rows;
}

// The hash is bound as a blob here and in findSession. Both must agree, because SQLite never
// treats a text value and a blob as equal. An unknown account breaks the foreign key and gives
// false.
bool SqliteStore::createSession(const std::string& tokenHash, int64_t accountId,
                                int64_t expiresAtUnix) {
    return writeOne("creating a session", kInsertSession, [&](SqliteQuery& query) {
               query.bindBlob(tokenHash).bind(accountId).bind(expiresAtUnix);
           }) == 1;
}

std::optional<int64_t> SqliteStore::findSession(const std::string& tokenHash, int64_t nowUnix) {
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kFindSession);
    query.bindBlob(tokenHash).bind(nowUnix);
    if (query.next()) return query.integer(0);
    if (query.failed()) logFailure("finding a session", *db);
    return std::nullopt;
}

// Stores a batch in one transaction, all or nothing, with outcomes[i] answering reports[i]. The
// order counter is read once, counted up in memory by recordReport and written back at the end,
// and the song totals are gathered the same way.
void SqliteStore::recordScores(std::span<const ScoreReport> reports,
                               std::vector<ScoreOutcome>& outcomes) {
    outcomes.assign(reports.size(), ScoreOutcome{});
    if (reports.empty()) return;
    const int64_t playedAt = nowUnix();
    const bool committed = write("recording scores", [&](SqliteConnection& db) {
        int64_t lastOrder = 0;
        if (!readCounter(db, kBestOrder, lastOrder)) return false;
        // Kept to see whether any number was spent. With the counter at 40 and three reports of
        // which two take one, 42 is written back; when none does, the row is left alone.
        const int64_t firstOrder = lastOrder;
        // The keys are views into the reports' song ids, which outlive this map, so no string is
        // copied.
        std::map<std::string_view, SongTally> tallies;
        for (size_t i = 0; i < reports.size(); ++i) {
            if (!recordReport(db, reports[i], playedAt, lastOrder, outcomes[i], tallies)) {
                return false;
            }
        }
        for (const auto& [songId, tally] : tallies) {
            SqliteQuery stats(db, kAddSongStats);
            if (!stats.bind(songId).bind(tally.newPlayers).bind(tally.plays).run()) return false;
        }
        return lastOrder == firstOrder || writeCounter(db, kBestOrder, lastOrder);
    });
    if (!committed) {
        // The body may have filled outcomes before a later step or the COMMIT failed; they
        // describe rows that no longer exist, so they are reset.
        outcomes.assign(reports.size(), ScoreOutcome{});
        return;
    }
    warnUnkeptReports("SqliteStore", reports, outcomes);
}

// Walks the table in no promised order. The read snapshot is held until the last row, so a slow
// `visit` delays the rewinding of the log. Rows already visited are not taken back when a later
// step fails.
void SqliteStore::forEachBest(const std::function<void(const BestEntry&)>& visit) {
    auto db = reader();
    if (!db) return;
    SqliteQuery query(*db, kAllBests);
    // One entry is reused for each row to save allocations, so `visit` must copy what it wants to
    // keep.
    BestEntry entry;
    while (query.next()) {
        entry.board.assign(query.view(0));
        entry.accountId = query.integer(1);
        entry.score = query.integer(2);
        entry.order = query.integer(3);
        visit(entry);
    }
    if (query.failed()) logFailure("reading the bests", *db);
}

std::optional<ScoreOutcome> SqliteStore::best(int64_t accountId, const std::string& songId) {
    auto db = reader();
    if (!db) return std::nullopt;
    std::optional<HeldBest> held = readBest(*db, songId, accountId);
    // The optional is empty when the read failed, which is logged; the inner `held` is false when
    // the account has no best, which is not.
    if (!held) logFailure("reading a best", *db);
    if (!held || !held->held) return std::nullopt;
    return ScoreOutcome{
        .stored = true, .bestScore = held->score, .bestStar = held->star, .order = held->order};
}

int64_t SqliteStore::countPlays(const std::string& songId) {
    return readCount("counting plays", kCountPlays, songId);
}

// Trophies live in the bests table under the board name given and share the order counter with the
// songs. Reading and writing inside one write transaction keeps two servers from taking the same
// number.
ScoreOutcome SqliteStore::setTrophies(int64_t accountId, const std::string& board,
                                      int64_t trophies) {
    ScoreOutcome outcome;
    const bool committed = write("setting trophies", [&](SqliteConnection& db) {
        int64_t lastOrder = 0;
        if (!readCounter(db, kBestOrder, lastOrder)) return false;
        std::optional<HeldBest> held = readBest(db, board, accountId);
        if (!held) return false;
        const BestChange change = applyTrophies(*held, trophies, lastOrder + 1, outcome);
        // Nothing to store: true commits the empty transaction, so `outcome` as applyTrophies left
        // it is still returned.
        if (!change.write) return true;
        // The best and the counter are stored together or not at all: from 41, the number offered
        // is 42 and the counter becomes 42.
        return writeBest(db, board, accountId, *held) &&
               writeCounter(db, kBestOrder, lastOrder + 1);
    });
    return committed ? outcome : ScoreOutcome{};
}

// Returns the version the song got, or 0 on failure. The counter starts at 1 and is raised before
// use, so the first song gets 2 and 0 is free to mean failure.
int64_t SqliteStore::addSong(const SongRecord& song, const std::string& levelJson) {
    int64_t version = 0;
    const bool committed = write("adding a song", [&](SqliteConnection& db) {
        if (!readCounter(db, kSongVersion, version)) return false;
        ++version;
        SqliteQuery query(db, kWriteSong);
        query.bind(song.id).bind(song.title).bind(song.singer).bind(levelJson).bind(version);
        return query.run() && writeCounter(db, kSongVersion, version);
    });
    return committed ? version : 0;
}

int64_t SqliteStore::songListVersion() {
    auto db = reader();
    int64_t version = 0;
    if (db && !readCounter(*db, kSongVersion, version)) logFailure("reading the song list", *db);
    return version;
}

std::vector<SongRecord> SqliteStore::readSongs(const char* what, int64_t version) {
    std::vector<SongRecord> songs;
    auto db = reader();
    if (!db) return songs;
    SqliteQuery query(*db, kSongsAfter);
    query.bind(version);
    while (query.next()) {
        songs.push_back({query.text(0), query.text(1), query.text(2), query.integer(3)});
    }
    if (query.failed()) {
        logFailure(what, *db);
        // A list cut short would pass for the whole one, so a failure returns an empty list.
        songs.clear();
    }
    return songs;
}

std::vector<SongRecord> SqliteStore::songsAfter(int64_t version) {
    return readSongs("reading new songs", version);
}

std::vector<SongRecord> SqliteStore::songs() {
    // Song versions begin at 2, so 0 selects each song.
    return readSongs("reading the songs", 0);
}

std::optional<std::string> SqliteStore::songLevel(const std::string& songId) {
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kSongLevel);
    query.bind(songId);
    if (query.next()) return query.text(0);
    if (query.failed()) logFailure("reading a song's level", *db);
    return std::nullopt;
}

std::vector<std::pair<std::string, int64_t>> SqliteStore::scoredSongs() {
    std::vector<std::pair<std::string, int64_t>> songs;
    auto db = reader();
    if (!db) return songs;
    SqliteQuery query(*db, kScoredSongs);
    while (query.next())
        songs.emplace_back(query.text(0), query.integer(1));
    if (query.failed()) {
        logFailure("reading the scored songs", *db);
        songs.clear();
    }
    return songs;
}

std::string SqliteStore::config() {
    auto db = reader();
    if (!db) return {};
    SqliteQuery query(*db, kConfig);
    if (query.next()) return query.text(0);
    if (query.failed()) logFailure("reading the configuration", *db);
    return {};
}

bool SqliteStore::setConfig(const std::string& json) {
    return writeOne("setting the configuration", kSetConfig,
                    [&](SqliteQuery& query) { query.bind(json); }) == 1;
}

// AUTOINCREMENT ids begin at 1, so 0 is free to mean that no row came back.
int64_t SqliteStore::addPromo(const std::string& json) {
    int64_t id = 0;
    write("adding a promotion", [&](SqliteConnection& db) {
        SqliteQuery query(db, kInsertPromo);
        query.bind(json);
        if (query.next()) id = query.integer(0);
        return !query.failed();
    });
    return id;
}

std::vector<PromoRecord> SqliteStore::promos() {
    std::vector<PromoRecord> promos;
    auto db = reader();
    if (!db) return promos;
    SqliteQuery query(*db, kPromos);
    while (query.next())
        promos.push_back({query.integer(0), query.text(1)});
    if (query.failed()) {
        logFailure("reading the promotions", *db);
        promos.clear();
    }
    return promos;
}

bool SqliteStore::removePromo(int64_t id) {
    return writeOne("removing a promotion", kDeletePromo,
                    [&](SqliteQuery& query) { query.bind(id); }) == 1;
}

std::string SqliteStore::playerData(int64_t accountId) {
    auto db = reader();
    if (!db) return "{}";
    SqliteQuery query(*db, kPlayerData);
    query.bind(accountId);
    if (query.next()) return query.text(0);
    if (query.failed()) logFailure("reading player data", *db);
    return "{}";
}

// Reads, merges and writes back inside one transaction. As it holds the write lock from the start,
// two merges for one account run one after the other, and the second starts from what the first
// stored. Text that is not an object is refused before the lock is taken.
bool SqliteStore::mergePlayerData(int64_t accountId, const std::string& json) {
    if (!isJsonObject(json)) {
        Log::warning("SqliteStore: player data for account " + std::to_string(accountId) +
                     " is not a JSON object; nothing was stored");
        return false;
    }
    return write("storing player data", [&](SqliteConnection& db) {
        std::string stored = "{}";
        {
            SqliteQuery query(db, kPlayerData);
            query.bind(accountId);
            if (query.next()) stored = query.text(0);
            // Going on after a failed read would merge into the empty object and overwrite what
            // the account has stored.
            if (query.failed()) return false;
        }
        SqliteQuery query(db, kWritePlayerData);
        return query.bind(accountId).bind(*server::mergePlayerData(stored, json)).run();
    });
}

bool SqliteStore::storeEvent(int64_t accountId, const std::string& code, const std::string& json) {
    return writeOne("storing an event", kInsertEvent, [&](SqliteQuery& query) {
               query.bind(accountId).bind(code).bind(json).bind(nowUnix());
           }) == 1;
}

int64_t SqliteStore::countEvents(const std::string& code) {
    return readCount("counting events", kCountEvents, code);
}

// Enters a row with no bytes, which is what marks the upload as pending until storeUpload fills
// it. An id already in use changes no row and gives false.
bool SqliteStore::createUpload(const std::string& uploadId, int64_t accountId) {
    return writeOne("creating an upload", kInsertUpload, [&](SqliteQuery& query) {
               query.bind(uploadId).bind(accountId).bind(nowUnix());
           }) == 1;
}

// Fills an upload once: an unknown id or one already filled changes no row and gives false. An
// empty file counts as filled, because bindBlob stores a zero-length blob and not NULL.
bool SqliteStore::storeUpload(const std::string& uploadId, const UploadRecord& file) {
    return writeOne("storing an upload", kStoreUpload, [&](SqliteQuery& query) {
               query.bind(file.contentType).bindBlob(file.bytes).bind(uploadId);
           }) == 1;
}

std::optional<UploadRecord> SqliteStore::upload(const std::string& uploadId) {
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kUpload);
    query.bind(uploadId);
    if (query.next()) return UploadRecord{query.text(0), query.text(1)};
    if (query.failed()) logFailure("reading an upload", *db);
    return std::nullopt;
}

bool SqliteStore::uploadPending(const std::string& uploadId) {
    auto db = reader();
    if (!db) return false;
    SqliteQuery query(*db, kUploadPending);
    query.bind(uploadId);
    if (query.next()) return true;
    if (query.failed()) logFailure("reading an upload", *db);
    return false;
}

// Returns the number of messages queued: one per account when no id is given, 0 for an unknown
// account, -1 when the insert failed.
int64_t SqliteStore::queuePush(std::optional<int64_t> accountId, const PushRecord& message) {
    return writeOne("queueing a push message", accountId ? kQueuePushOne : kQueuePushAll,
                    [&](SqliteQuery& query) {
                        query.bind(message.title).bind(message.body).bind(message.data);
                        query.bind(nowUnix());
                        // Only kQueuePushOne has a ?5; binding a fifth value to kQueuePushAll
                        // would fail as out of range. The first four parameters are the same in
                        // both.
                        if (accountId) query.bind(*accountId);
                    });
}

// Reading does not mark a message as delivered; only the acknowledgement of a later poll does, so
// a lost answer is sent again. With 5, 6 and 7 waiting and a limit of 2, a poll returns 5 and 6;
// the next, with ackId 6, returns 7.
std::optional<std::vector<PushRecord>> SqliteStore::takePush(int64_t accountId, int64_t ackId,
                                                             int limit) {
    // Most polls acknowledge nothing and stay off the write lock.
    if (ackId > 0 && writeOne("acknowledging push messages", kAckPush, [&](SqliteQuery& query) {
                         query.bind(nowUnix()).bind(accountId).bind(ackId);
                     }) < 0)
        return std::nullopt;
    // Taken after the acknowledgement's transaction has ended, so the read starts from a state in
    // which those messages no longer wait.
    auto db = reader();
    if (!db) return std::nullopt;
    SqliteQuery query(*db, kWaitingPush);
    query.bind(accountId).bind(int64_t{limit});
    std::vector<PushRecord> messages;
    while (query.next())
        messages.push_back(pushFrom(query));
    if (query.failed()) {
        logFailure("reading push messages", *db);
        // nullopt sets a failure apart from an empty list, which means that nothing is waiting.
        return std::nullopt;
    }
    return messages;
}

// Carries only ids and accounts, leaving the texts empty, and includes messages already delivered.
// A caller goes on from the last id it got, so a result cut at `limit` is continued by the next
// call.
std::vector<PushRecord> SqliteStore::pushQueuedAfter(int64_t afterId, int limit) {
    std::vector<PushRecord> queued;
    auto db = reader();
    if (!db) return queued;
    SqliteQuery query(*db, kPushAfter);
    query.bind(afterId).bind(int64_t{limit});
    while (query.next())
        queued.push_back({.id = query.integer(0),
                          .accountId = query.integer(1),
                          .title = {},
                          .body = {},
                          .data = {}});
    if (query.failed()) {
        logFailure("watching push messages", *db);
        queued.clear();
    }
    return queued;
}

int64_t SqliteStore::lastPushId() {
    return readCount("reading the last push message", kLastPushId, std::nullopt);
}

// Splits the rows into transactions of kSeedRowsPerCommit: 600000 rows run as 0 to 249999, 250000
// to 499999 and 500000 to 599999. Chunks committed before a failure stay in the file. No rows
// means no transaction, and true.
bool SqliteStore::writeInChunks(const char* what, int64_t rows, const SeedRow& row) {
    for (int64_t first = 0; first < rows; first += kSeedRowsPerCommit) {
        const int64_t last = std::min(rows, first + kSeedRowsPerCommit);
        const bool written = write(what, [&](SqliteConnection& db) {
            for (int64_t i = first; i < last; ++i) {
                if (!row(db, i)) return false;
            }
            return true;
        });
        if (!written) return false;
    }
    return true;
}

// Fills the accounts first and then each board's bests, as bests refer to accounts. A board may
// not have more players than there are accounts, or the foreign key stops the load. A failed load
// leaves its finished chunks behind, so another attempt on that file is refused once accounts are
// in it.
bool SqliteStore::seedForBench(const BenchSeed& seed) {
    if (countAccounts() != 0) {
        Log::error("SqliteStore: seeding needs a store without accounts");
        return false;
    }
    const bool accounts =
        writeInChunks("seeding accounts", seed.accounts, [](SqliteConnection& db, int64_t i) {
            // Ids are set by hand from 1, so the boards below can name their players without
            // reading the accounts back.
            const int64_t id = i + 1;
            SqliteQuery query(db, kSeedAccount);
            return query.bind(id)
                .bind("bench-" + std::to_string(id))
                .bind("Player " + std::to_string(id))
                .run();
        });
    if (!accounts) return false;
    // Runs on across the boards, so each seeded best has a number of its own: boards of 3 and 2
    // players get 1 to 3 and 4 to 5.
    int64_t order = 0;
    for (size_t board = 0; board < seed.boards.size(); ++board) {
        // Named, not bound: lambdas may not capture structured bindings before C++20's fix.
        const std::string& songId = seed.boards[board].first;
        const int64_t players = seed.boards[board].second;
        auto best = [&](SqliteConnection& db, int64_t i) {
            const int64_t accountId = i + 1;
            const int64_t score = benchSeedScore(board, accountId);
            SqliteQuery query(db, kSeedBest);
            return query.bind(songId)
                .bind(accountId)
                .bind(score)
                .bind(int64_t{benchSeedStar(score)})
                .bind(++order)
                .run();
        };
        // Stores how far the numbers have got, after the board's last chunk, so that a score
        // recorded later is offered a higher one than the seeded bests.
        auto counted = [&](SqliteConnection& db) {
            SqliteQuery query(db, kSeedSongStats);
            return query.bind(songId).bind(players).run() && writeCounter(db, kBestOrder, order);
        };
        if (!writeInChunks("seeding bests", players, best) || !write("seeding bests", counted)) {
            return false;
        }
    }
    return foldLogIntoFile();
}

// Copies the whole log into the database file and cuts the log to nothing, so the load leaves none
// behind for later commits to deal with.
bool SqliteStore::foldLogIntoFile() {
    // Busy while the checkpoint thread is at it, so tried a few times.
    std::lock_guard lock(writeMutex_);
    // Holding writeMutex_ throughout means the writer has no open transaction, inside which a
    // checkpoint is refused. Each error is retried, not only busy; the sleeps add up to 100 times
    // 20 ms, 2 seconds, besides any waiting within SQLite.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                      nullptr, nullptr) == SQLITE_OK) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    logFailure("checkpointing the seed", *writer_);
    return false;
}

}  // namespace tonkerel::server
