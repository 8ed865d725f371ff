// PostgresStore: the tables, the prepared statements and the batch write. A batch of reports
// is a handful of set-based statements whatever its size: the arrays of the batch are bound
// as parameters and unnested in SQL. Depends on libpqxx, the engine log and best_rules.
#include "server/postgres_store.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <string_view>
#include <unordered_set>

#include "engine/core/log.h"
#include "server/best_rules.h"

namespace tonkerel::server {
namespace {

using engine::Log;

// A batch that lost a race (a deadlock, or a best another process inserted first) is run
// again this many times in all.
constexpr int kBatchAttempts = 5;
constexpr int kSchemaVersion = 1;
// Any number, the same in every server process: it serialises the schema set-up.
constexpr int64_t kSchemaLock = 0x746f6e6b6572656c;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version integer PRIMARY KEY);
CREATE TABLE IF NOT EXISTS accounts (
    id bigserial PRIMARY KEY,
    user_name text NOT NULL UNIQUE,
    display_name text NOT NULL,
    password_hash text NOT NULL,
    banned boolean NOT NULL DEFAULT false);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash bytea PRIMARY KEY,
    account_id bigint NOT NULL REFERENCES accounts (id),
    expires_at bigint NOT NULL);
CREATE TABLE IF NOT EXISTS plays (
    id bigserial PRIMARY KEY,
    account_id bigint NOT NULL,
    song_id text NOT NULL,
    score bigint NOT NULL,
    star integer NOT NULL,
    played_at bigint NOT NULL);
CREATE INDEX IF NOT EXISTS plays_by_song ON plays (song_id);
CREATE SEQUENCE IF NOT EXISTS best_order;
CREATE TABLE IF NOT EXISTS bests (
    board text NOT NULL,
    account_id bigint NOT NULL REFERENCES accounts (id),
    score bigint NOT NULL,
    star integer NOT NULL,
    ord bigint NOT NULL,
    PRIMARY KEY (board, account_id));
CREATE TABLE IF NOT EXISTS song_players (
    board text PRIMARY KEY,
    players bigint NOT NULL);
CREATE TABLE IF NOT EXISTS counters (
    name text PRIMARY KEY,
    value bigint NOT NULL);
INSERT INTO counters (name, value) VALUES ('song_version', 1) ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS songs (
    id text PRIMARY KEY,
    title text NOT NULL,
    singer text NOT NULL,
    level text NOT NULL,
    version bigint NOT NULL);
CREATE INDEX IF NOT EXISTS songs_by_version ON songs (version);
CREATE TABLE IF NOT EXISTS config (
    id integer PRIMARY KEY CHECK (id = 1),
    json text NOT NULL);
CREATE TABLE IF NOT EXISTS promos (
    id bigserial PRIMARY KEY,
    json text NOT NULL);
CREATE TABLE IF NOT EXISTS player_data (
    account_id bigint PRIMARY KEY REFERENCES accounts (id),
    data jsonb NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id bigserial PRIMARY KEY,
    account_id bigint NOT NULL,
    code text NOT NULL,
    json text NOT NULL,
    created_at bigint NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_code ON events (code);
CREATE TABLE IF NOT EXISTS uploads (
    id text PRIMARY KEY,
    account_id bigint NOT NULL,
    content_type text,
    bytes bytea,
    created_at bigint NOT NULL);
CREATE TABLE IF NOT EXISTS push_messages (
    id bigserial PRIMARY KEY,
    account_id bigint NOT NULL,
    title text NOT NULL,
    body text NOT NULL,
    data text NOT NULL,
    created_at bigint NOT NULL,
    delivered_at bigint);
CREATE INDEX IF NOT EXISTS push_waiting ON push_messages (account_id, id)
    WHERE delivered_at IS NULL;
INSERT INTO schema_version (version) VALUES (1) ON CONFLICT DO NOTHING;
)sql";

struct Statement {
    const char* name;
    const char* sql;
};

constexpr Statement kAccountByName{
    "account_by_name",
    "SELECT id, user_name, display_name, password_hash, banned FROM accounts "
    "WHERE user_name = $1"};
constexpr Statement kAccountById{
    "account_by_id",
    "SELECT id, user_name, display_name, password_hash, banned FROM accounts WHERE id = $1"};
constexpr Statement kInsertAccount{
    "insert_account",
    "INSERT INTO accounts (user_name, display_name, password_hash) VALUES ($1, $2, $3) "
    "ON CONFLICT (user_name) DO NOTHING RETURNING id"};
constexpr Statement kSetBanned{"set_banned", "UPDATE accounts SET banned = $2 WHERE id = $1"};
constexpr Statement kSetDisplayName{"set_display_name",
                                    "UPDATE accounts SET display_name = $2 WHERE id = $1"};
constexpr Statement kCountAccounts{"count_accounts", "SELECT count(*) FROM accounts"};
constexpr Statement kPlayers{
    "players",
    "SELECT a.id, a.user_name, a.display_name "
    "FROM unnest($1::bigint[]) WITH ORDINALITY AS w(id, n) JOIN accounts a ON a.id = w.id "
    "ORDER BY w.n"};

constexpr Statement kInsertSession{
    "insert_session",
    "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)"};
constexpr Statement kFindSession{
    "find_session", "SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_at > $2"};

// The plays of the batch whose account exists; the accounts come back so that the reports
// of unknown ones can be answered as not kept. The join is the plays' only check of their
// account (accounts are never deleted): a foreign key would check every row a second time,
// and that was half the statement's cost.
constexpr Statement kInsertPlays{
    "insert_plays",
    "INSERT INTO plays (account_id, song_id, score, star, played_at) "
    "SELECT r.account_id, r.song_id, r.score, r.star, $5 "
    "FROM unnest($1::bigint[], $2::text[], $3::bigint[], $4::integer[]) "
    "AS r(account_id, song_id, score, star) JOIN accounts a ON a.id = r.account_id "
    "RETURNING account_id"};
// Read without locks: the writes below only apply if the row still holds what was read. A
// batch that lost a race reads again with locks, taken in one order (board, account) in every
// process so that two such batches never deadlock.
constexpr Statement kReadBests{"read_bests",
                               "SELECT b.board, b.account_id, b.score, b.star, b.ord FROM bests b "
                               "JOIN unnest($1::text[], $2::bigint[]) AS k(board, account_id) "
                               "ON b.board = k.board AND b.account_id = k.account_id"};
constexpr Statement kLockBests{"lock_bests",
                               "SELECT b.board, b.account_id, b.score, b.star, b.ord FROM bests b "
                               "JOIN unnest($1::text[], $2::bigint[]) AS k(board, account_id) "
                               "ON b.board = k.board AND b.account_id = k.account_id "
                               "ORDER BY b.board, b.account_id FOR UPDATE OF b"};
constexpr Statement kNextOrders{
    "next_orders", "SELECT nextval('best_order') FROM generate_series(1, $1::integer)"};
// Each row changes only if it still holds what the batch read (its order, score and stars);
// a row another process changed meanwhile comes back missing and the batch runs again. Rows
// are given in one order (board, account) in every process, which keeps two batches from
// locking each other's rows crosswise.
constexpr Statement kUpdateBests{
    "update_bests",
    "UPDATE bests AS b SET score = u.score, star = u.star, ord = u.ord "
    "FROM unnest($1::text[], $2::bigint[], $3::bigint[], $4::integer[], $5::bigint[], "
    "$6::bigint[], $7::integer[], $8::bigint[]) "
    "AS u(board, account_id, score, star, ord, old_score, old_star, old_ord) "
    "WHERE b.board = u.board AND b.account_id = u.account_id "
    "AND b.score = u.old_score AND b.star = u.old_star AND b.ord = u.old_ord "
    "RETURNING b.account_id"};
// A best another process inserted meanwhile is not overwritten: it comes back missing too.
constexpr Statement kInsertBests{
    "insert_bests",
    "INSERT INTO bests (board, account_id, score, star, ord) "
    "SELECT * FROM unnest($1::text[], $2::bigint[], $3::bigint[], $4::integer[], $5::bigint[]) "
    "AS u(board, account_id, score, star, ord) "
    "ON CONFLICT (board, account_id) DO NOTHING RETURNING account_id"};
constexpr Statement kAddSongPlayers{
    "add_song_players",
    "INSERT INTO song_players (board, players) "
    "SELECT * FROM unnest($1::text[], $2::bigint[]) AS u(board, players) ORDER BY u.board "
    "ON CONFLICT (board) DO UPDATE SET players = song_players.players + excluded.players"};
constexpr Statement kBest{
    "best", "SELECT score, star, ord FROM bests WHERE board = $1 AND account_id = $2"};
constexpr Statement kCountPlays{"count_plays", "SELECT count(*) FROM plays WHERE song_id = $1"};

constexpr Statement kNextSongVersion{
    "next_song_version",
    "UPDATE counters SET value = value + 1 WHERE name = 'song_version' RETURNING value"};
constexpr Statement kWriteSong{
    "write_song",
    "INSERT INTO songs (id, title, singer, level, version) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (id) DO UPDATE SET title = excluded.title, singer = excluded.singer, "
    "level = excluded.level, version = excluded.version"};
constexpr Statement kSongListVersion{"song_list_version",
                                     "SELECT value FROM counters WHERE name = 'song_version'"};
constexpr Statement kSongsAfter{
    "songs_after",
    "SELECT id, title, singer, version FROM songs WHERE version > $1 ORDER BY version"};
constexpr Statement kSongLevel{"song_level", "SELECT level FROM songs WHERE id = $1"};
constexpr Statement kScoredSongs{
    "scored_songs", "SELECT board, players FROM song_players WHERE players > 0 ORDER BY board"};

constexpr Statement kConfig{"config", "SELECT json FROM config WHERE id = 1"};
constexpr Statement kSetConfig{
    "set_config",
    "INSERT INTO config (id, json) VALUES (1, $1) ON CONFLICT (id) DO UPDATE SET json = "
    "excluded.json"};

constexpr Statement kInsertPromo{"insert_promo",
                                 "INSERT INTO promos (json) VALUES ($1) RETURNING id"};
constexpr Statement kPromos{"promos", "SELECT id, json FROM promos ORDER BY id"};
constexpr Statement kDeletePromo{"delete_promo", "DELETE FROM promos WHERE id = $1"};

constexpr Statement kPlayerData{"player_data",
                                "SELECT data::text FROM player_data WHERE account_id = $1"};
// jsonb's || is the merge the store promises: the update's top-level keys replace the stored
// ones, in one statement, so concurrent updates of one player cannot lose each other's keys.
constexpr Statement kMergePlayerData{
    "merge_player_data",
    "INSERT INTO player_data (account_id, data) VALUES ($1, $2::jsonb) "
    "ON CONFLICT (account_id) DO UPDATE SET data = player_data.data || excluded.data"};

constexpr Statement kInsertEvent{
    "insert_event",
    "INSERT INTO events (account_id, code, json, created_at) VALUES ($1, $2, $3, $4)"};
constexpr Statement kCountEvents{"count_events", "SELECT count(*) FROM events WHERE code = $1"};

constexpr Statement kInsertUpload{
    "insert_upload",
    "INSERT INTO uploads (id, account_id, created_at) VALUES ($1, $2, $3) "
    "ON CONFLICT (id) DO NOTHING"};
constexpr Statement kStoreUpload{
    "store_upload",
    "UPDATE uploads SET content_type = $2, bytes = $3 WHERE id = $1 AND bytes IS NULL"};
constexpr Statement kUpload{
    "upload", "SELECT content_type, bytes FROM uploads WHERE id = $1 AND bytes IS NOT NULL"};
constexpr Statement kUploadPending{"upload_pending",
                                   "SELECT 1 FROM uploads WHERE id = $1 AND bytes IS NULL"};

constexpr Statement kQueuePushOne{
    "queue_push_one",
    "INSERT INTO push_messages (account_id, title, body, data, created_at) "
    "SELECT id, $1, $2, $3, $4 FROM accounts WHERE id = $5"};
constexpr Statement kQueuePushAll{
    "queue_push_all",
    "INSERT INTO push_messages (account_id, title, body, data, created_at) "
    "SELECT id, $1, $2, $3, $4 FROM accounts ORDER BY id"};
constexpr Statement kAckPush{"ack_push",
                             "UPDATE push_messages SET delivered_at = $1 "
                             "WHERE account_id = $2 AND id <= $3 AND delivered_at IS NULL"};
constexpr Statement kWaitingPush{
    "waiting_push",
    "SELECT id, account_id, title, body, data FROM push_messages "
    "WHERE account_id = $1 AND delivered_at IS NULL ORDER BY id LIMIT $2"};
// Ids of a sequence may commit out of order; the channels' watch looks back a little for that.
constexpr Statement kPushAfter{
    "push_after", "SELECT id, account_id FROM push_messages WHERE id > $1 ORDER BY id LIMIT $2"};
constexpr Statement kLastPushId{"last_push_id", "SELECT coalesce(max(id), 0) FROM push_messages"};

constexpr const Statement* kStatements[] = {
    &kAccountByName,   &kAccountById,   &kInsertAccount, &kSetBanned,       &kSetDisplayName,
    &kCountAccounts,   &kPlayers,       &kInsertSession, &kFindSession,     &kInsertPlays,
    &kReadBests,       &kLockBests,     &kNextOrders,    &kUpdateBests,     &kInsertBests,
    &kAddSongPlayers,  &kBest,          &kCountPlays,    &kNextSongVersion, &kWriteSong,
    &kSongListVersion, &kSongsAfter,    &kSongLevel,     &kScoredSongs,     &kConfig,
    &kSetConfig,       &kInsertPromo,   &kPromos,        &kDeletePromo,     &kPlayerData,
    &kMergePlayerData, &kInsertEvent,   &kCountEvents,   &kInsertUpload,    &kStoreUpload,
    &kUpload,          &kUploadPending, &kQueuePushOne,  &kQueuePushAll,    &kAckPush,
    &kWaitingPush,     &kPushAfter,     &kLastPushId};

int64_t nowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// libpq reads text parameters up to their first NUL: such a text would be cut short, so it is
// refused instead.
bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

bool refuseNul(const char* what, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        if (holdsNul(text)) {
            Log::warning(std::string("PostgresStore: ") + what +
                         " refused: a text holds a NUL character");
            return true;
        }
    }
    return false;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Array parameters in PostgreSQL's literal form: {"a","b"} and {1,2}. Every text element is
// quoted, so no value can be read as NULL or split an element.
class ArrayLiteral {
public:
    void add(std::string_view text) {
        open();
        literal_ += '"';
        for (char c : text) {
            if (c == '"' || c == '\\') literal_ += '\\';
            literal_ += c;
        }
        literal_ += '"';
    }
    void add(int64_t value) {
        open();
        literal_ += std::to_string(value);
    }
    std::string take() {
        literal_ += literal_.empty() ? "{}" : "}";
        return std::move(literal_);
    }

private:
    void open() { literal_ += literal_.empty() ? '{' : ','; }
    std::string literal_;
};

Account accountFrom(const pqxx::row& row) {
    return Account{.id = row[0].as<int64_t>(),
                   .userName = row[1].as<std::string>(),
                   .displayName = row[2].as<std::string>(),
                   .passwordHash = row[3].as<std::string>(),
                   .banned = row[4].as<bool>()};
}

// One (board, player) a write touches: what the store held when it was read, and what it
// holds after the batch.
struct BoardBest {
    std::string_view board;
    int64_t accountId = 0;
    HeldBest stored;
    HeldBest best;
    bool changed = false;
};

using BoardKey = std::pair<std::string_view, int64_t>;

class BestBatch {
public:
    // Adds the key once; answers its index.
    size_t key(std::string_view board, int64_t accountId) {
        auto [found, added] = index_.try_emplace(BoardKey{board, accountId}, keys_.size());
        if (added) {
            BoardBest& key = keys_.emplace_back();
            key.board = board;
            key.accountId = accountId;
        }
        return found->second;
    }
    BoardBest& operator[](size_t index) { return keys_[index]; }

    // Reads what the store holds for the keys; `lock`: and locks those rows.
    void read(pqxx::work& txn, bool lock) {
        ArrayLiteral boards, accounts;
        for (const BoardBest& key : keys_) {
            boards.add(key.board);
            accounts.add(key.accountId);
        }
        const pqxx::result rows = txn.exec_prepared((lock ? kLockBests : kReadBests).name,
                                                    boards.take(), accounts.take());
        for (const pqxx::row& row : rows) {
            const std::string_view board(row[0].c_str(), row[0].size());
            BoardBest& key = keys_[index_.at(BoardKey{board, row[1].as<int64_t>()})];
            key.stored = HeldBest{.held = true,
                                  .score = row[2].as<int64_t>(),
                                  .star = row[3].as<int>(),
                                  .order = row[4].as<int64_t>()};
            key.best = key.stored;
        }
    }

    // Draws `count` orders from the sequence, in increasing order.
    static std::vector<int64_t> takeOrders(pqxx::work& txn, size_t count) {
        std::vector<int64_t> orders;
        if (count == 0) return orders;
        const pqxx::result rows = txn.exec_prepared(kNextOrders.name, static_cast<int64_t>(count));
        for (const pqxx::row& row : rows)
            orders.push_back(row[0].as<int64_t>());
        std::sort(orders.begin(), orders.end());
        return orders;
    }

    // Orders handed out before the sequence was asked are placeholders -1, -2, ...; this puts
    // the drawn ones in their place.
    void placeOrders(const std::vector<int64_t>& orders) {
        for (BoardBest& key : keys_)
            key.best.order = realOrder(key.best.order, orders);
    }
    static int64_t realOrder(int64_t order, const std::vector<int64_t>& orders) {
        return order < 0 ? orders[static_cast<size_t>(-order - 1)] : order;
    }

    // Writes the changed bests and counts the new players per song; false when another
    // process changed one of them since it was read (nothing is then worth committing).
    bool write(pqxx::work& txn, bool countPlayers) {
        Columns updates, inserts;
        std::map<std::string_view, int64_t> newPlayers;
        // In key order: the index map is sorted by (board, account).
        for (const auto& [boardKey, index] : index_) {
            const BoardBest& key = keys_[index];
            if (!key.changed) continue;
            if (key.stored.held) {
                updates.add(key);
            } else {
                inserts.add(key);
                ++newPlayers[key.board];
            }
        }
        if (updates.rows > 0 && updates.exec(txn, kUpdateBests.name, true).size() !=
                                    static_cast<size_t>(updates.rows)) {
            return false;
        }
        if (inserts.rows > 0 && inserts.exec(txn, kInsertBests.name, false).size() !=
                                    static_cast<size_t>(inserts.rows)) {
            return false;
        }
        if (countPlayers && !newPlayers.empty()) {
            ArrayLiteral boards, counts;
            for (const auto& [board, count] : newPlayers) {
                boards.add(board);
                counts.add(count);
            }
            txn.exec_prepared(kAddSongPlayers.name, boards.take(), counts.take());
        }
        return true;
    }

private:
    struct Columns {
        ArrayLiteral boards, accounts, scores, stars, orders, oldScores, oldStars, oldOrders;
        int64_t rows = 0;
        void add(const BoardBest& key) {
            boards.add(key.board);
            accounts.add(key.accountId);
            scores.add(key.best.score);
            stars.add(int64_t{key.best.star});
            orders.add(key.best.order);
            oldScores.add(key.stored.score);
            oldStars.add(int64_t{key.stored.star});
            oldOrders.add(key.stored.order);
            ++rows;
        }
        pqxx::result exec(pqxx::work& txn, const char* statement, bool withStored) {
            if (!withStored) {
                return txn.exec_prepared(statement, boards.take(), accounts.take(), scores.take(),
                                         stars.take(), orders.take());
            }
            return txn.exec_prepared(statement, boards.take(), accounts.take(), scores.take(),
                                     stars.take(), orders.take(), oldScores.take(), oldStars.take(),
                                     oldOrders.take());
        }
    };

    std::vector<BoardBest> keys_;
    std::map<BoardKey, size_t> index_;
};

// One line of COPY's text form: fields split by tabs, backslash escapes in the text. Read by
// hand because it is the whole cost of streaming a million bests.
bool readCopyText(std::string_view field, std::string& text) {
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char c = field[++i];
        switch (c) {
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'v':
                text += '\v';
                break;
            case 'N':
                return false;  // NULL: never in a best
            default:
                if (c >= '0' && c <= '7') {
                    int value = 0;
                    for (int digits = 0;
                         digits < 3 && i < field.size() && field[i] >= '0' && field[i] <= '7';
                         ++digits, ++i) {
                        value = value * 8 + (field[i] - '0');
                    }
                    --i;
                    text += static_cast<char>(value);
                } else {
                    text += c;
                }
        }
    }
    return true;
}

bool readCopyNumber(std::string_view field, int64_t& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

bool parseBestLine(std::string_view line, BestEntry& entry) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string_view fields[4];
    for (size_t i = 0; i < 4; ++i) {
        const size_t tab = line.find('\t');
        if ((tab == std::string_view::npos) != (i == 3)) return false;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    return readCopyText(fields[0], entry.board) && readCopyNumber(fields[1], entry.accountId) &&
           readCopyNumber(fields[2], entry.score) && readCopyNumber(fields[3], entry.order);
}

enum class BatchResult { Committed, Retry };

// Keeps every report of a known account as a play; answers the known accounts.
std::unordered_set<int64_t> insertPlays(pqxx::work& txn, std::span<const ScoreReport> reports) {
    ArrayLiteral accounts, songs, scores, stars;
    for (const ScoreReport& report : reports) {
        accounts.add(report.accountId);
        songs.add(report.songId);
        scores.add(report.score);
        stars.add(int64_t{report.star});
    }
    std::unordered_set<int64_t> known;
    for (const pqxx::row& row : txn.exec_prepared(kInsertPlays.name, accounts.take(), songs.take(),
                                                  scores.take(), stars.take(), nowUnix())) {
        known.insert(row[0].as<int64_t>());
    }
    return known;
}

// One attempt at a batch of reports in one transaction; `lock`: after a lost race, the rows
// are locked when read.
BatchResult recordBatch(pqxx::connection& connection, std::span<const ScoreReport> reports,
                        bool lock, std::vector<ScoreOutcome>& outcomes) {
    pqxx::work txn(connection);
    const std::unordered_set<int64_t> known = insertPlays(txn, reports);
    BestBatch batch;
    std::vector<size_t> keyOf(reports.size());
    for (size_t i = 0; i < reports.size(); ++i) {
        if (known.count(reports[i].accountId)) {
            keyOf[i] = batch.key(reports[i].songId, reports[i].accountId);
        }
    }
    batch.read(txn, lock);
    int64_t placeholders = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (!known.count(reports[i].accountId)) continue;
        BoardBest& key = batch[keyOf[i]];
        const BestChange change =
            applyReport(key.best, reports[i], -(placeholders + 1), outcomes[i]);
        if (change.tookOrder) ++placeholders;
        key.changed = key.changed || change.write;
    }
    const std::vector<int64_t> orders =
        BestBatch::takeOrders(txn, static_cast<size_t>(placeholders));
    batch.placeOrders(orders);
    for (ScoreOutcome& outcome : outcomes) {
        if (outcome.stored) outcome.order = BestBatch::realOrder(outcome.order, orders);
    }
    if (!batch.write(txn, /*countPlayers=*/true)) return BatchResult::Retry;
    txn.commit();
    return BatchResult::Committed;
}

}  // namespace

struct PostgresStore::Link {
    explicit Link(const std::string& url) : connection(url) {}
    pqxx::connection connection;
};

PostgresStore::PostgresStore(std::string url, size_t connections)
    : url_(std::move(url)),
      shownUrl_(redactUrl(url_)),
      pool_(
          std::make_unique<Pool>([this] { return connect(); }, std::max<size_t>(1, connections))) {}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::redactUrl(const std::string& url) {
    std::string shown = url;
    // postgresql://user:password@host/...: the password goes, the user stays.
    const size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        const size_t start = scheme + 3;
        const size_t end = shown.find_first_of("/?", start);
        const size_t at = shown.rfind('@', end == std::string::npos ? shown.size() : end);
        if (at != std::string::npos && at >= start) {
            const size_t colon = shown.find(':', start);
            if (colon != std::string::npos && colon < at) shown.erase(colon, at - colon);
        }
    }
    // ...?password=secret and the key=value form "host=... password=secret".
    for (size_t found = shown.find("password="); found != std::string::npos;
         found = shown.find("password=", found + 1)) {
        const size_t value = found + 9;
        const size_t end = shown.find_first_of("& ", value);
        shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "***");
    }
    return shown;
}

std::unique_ptr<PostgresStore::Link> PostgresStore::connect() {
    try {
        auto link = std::make_unique<Link>(url_);
        for (const Statement* statement : kStatements) {
            link->connection.prepare(statement->name, statement->sql);
        }
        return link;
    } catch (const std::exception& e) {
        Log::error("PostgresStore: cannot connect to " + shownUrl_ + ": " + oneLine(e.what()));
    }
    return nullptr;
}

template <typename Result, typename Body>
Result PostgresStore::run(const char* what, Result failed, Body&& body) {
    Pool::Lease link = pool_->acquire();
    if (!link) return failed;
    try {
        return body(link->connection);
    } catch (const pqxx::broken_connection& e) {
        link.discard();
        Log::error(std::string("PostgresStore: ") + what + " failed, connection to " + shownUrl_ +
                   " lost: " + oneLine(e.what()));
    } catch (const std::exception& e) {
        Log::error(std::string("PostgresStore: ") + what + " failed: " + oneLine(e.what()));
    }
    return failed;
}

bool PostgresStore::open() {
    return run("creating the tables", false, [&](pqxx::connection& connection) {
        pqxx::work txn(connection);
        // Several servers may start at once on a new database; CREATE ... IF NOT EXISTS alone
        // races on the catalogue.
        txn.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
        txn.exec(kSchema);
        const int version = txn.exec("SELECT max(version) FROM schema_version")[0][0].as<int>();
        if (version > kSchemaVersion) {
            Log::error("PostgresStore: " + shownUrl_ + " was made by a newer server (schema " +
                       std::to_string(version) + "); leaving it alone");
            return false;
        }
        txn.commit();
        return true;
    });
}

std::optional<Account> PostgresStore::findAccountByName(const std::string& userName) {
    if (refuseNul("finding an account", {userName})) return std::nullopt;
    return run("finding an account by name", std::optional<Account>(),
               [&](pqxx::connection& connection) -> std::optional<Account> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows = txn.exec_prepared(kAccountByName.name, userName);
                   if (rows.empty()) return std::nullopt;
                   return accountFrom(rows[0]);
               });
}

std::optional<Account> PostgresStore::findAccount(int64_t id) {
    return run("finding an account", std::optional<Account>(),
               [&](pqxx::connection& connection) -> std::optional<Account> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows = txn.exec_prepared(kAccountById.name, id);
                   if (rows.empty()) return std::nullopt;
                   return accountFrom(rows[0]);
               });
}

std::optional<int64_t> PostgresStore::createAccount(const std::string& userName,
                                                    const std::string& displayName,
                                                    const std::string& passwordHash) {
    if (refuseNul("creating an account", {userName, displayName, passwordHash})) {
        return std::nullopt;
    }
    return run("creating an account", std::optional<int64_t>(),
               [&](pqxx::connection& connection) -> std::optional<int64_t> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows =
                       txn.exec_prepared(kInsertAccount.name, userName, displayName, passwordHash);
                   // No row back: the name is taken, which is an answer, not a failure.
                   if (rows.empty()) return std::nullopt;
                   return rows[0][0].as<int64_t>();
               });
}

bool PostgresStore::setBanned(int64_t accountId, bool banned) {
    return run("banning an account", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kSetBanned.name, accountId, banned).affected_rows() == 1;
    });
}

bool PostgresStore::setDisplayName(int64_t accountId, const std::string& displayName) {
    if (refuseNul("renaming an account", {displayName})) return false;
    return run("renaming an account", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kSetDisplayName.name, accountId, displayName).affected_rows() == 1;
    });
}

int64_t PostgresStore::countAccounts() {
    return run("counting accounts", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kCountAccounts.name)[0][0].as<int64_t>();
    });
}

std::vector<PlayerRow> PostgresStore::players(std::span<const int64_t> accountIds) {
    ArrayLiteral ids;
    for (int64_t id : accountIds)
        ids.add(id);
    return run("reading player names", std::vector<PlayerRow>(), [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        std::vector<PlayerRow> rows;
        for (const pqxx::row& row : txn.exec_prepared(kPlayers.name, ids.take())) {
            rows.push_back(
                {row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<std::string>()});
        }
        return rows;
    });
}

bool PostgresStore::createSession(const std::string& tokenHash, int64_t accountId,
                                  int64_t expiresAtUnix) {
    return run("creating a session", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        txn.exec_prepared(kInsertSession.name, pqxx::binarystring(tokenHash), accountId,
                          expiresAtUnix);
        return true;
    });
}

std::optional<int64_t> PostgresStore::findSession(const std::string& tokenHash, int64_t nowUnix) {
    return run("finding a session", std::optional<int64_t>(),
               [&](pqxx::connection& connection) -> std::optional<int64_t> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows =
                       txn.exec_prepared(kFindSession.name, pqxx::binarystring(tokenHash), nowUnix);
                   if (rows.empty()) return std::nullopt;
                   return rows[0][0].as<int64_t>();
               });
}

void PostgresStore::recordScores(std::span<const ScoreReport> reports,
                                 std::vector<ScoreOutcome>& outcomes) {
    outcomes.assign(reports.size(), ScoreOutcome{});
    // A song id the database cannot hold is left out, like a report of an unknown account.
    std::vector<ScoreReport> accepted;
    std::vector<size_t> from;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (refuseNul("a score report", {reports[i].songId})) continue;
        accepted.push_back(reports[i]);
        from.push_back(i);
    }
    if (accepted.empty()) return;
    std::vector<ScoreOutcome> results;
    for (int attempt = 1; attempt <= kBatchAttempts; ++attempt) {
        results.assign(accepted.size(), ScoreOutcome{});
        const std::optional<BatchResult> result =
            run("recording scores", std::optional<BatchResult>(),
                [&](pqxx::connection& connection) -> std::optional<BatchResult> {
                    try {
                        return recordBatch(connection, accepted, attempt > 1, results);
                    } catch (const pqxx::transaction_rollback&) {
                        // A deadlock or serialisation failure: the batch is simply run again.
                        return BatchResult::Retry;
                    }
                });
        if (!result) return;
        if (*result == BatchResult::Committed) {
            for (size_t i = 0; i < accepted.size(); ++i)
                outcomes[from[i]] = results[i];
            warnUnkeptReports("PostgresStore", accepted, results);
            return;
        }
    }
    Log::error("PostgresStore: recording scores failed: still losing races after " +
               std::to_string(kBatchAttempts) + " attempts");
}

void PostgresStore::forEachBest(const std::function<void(const BestEntry&)>& visit) {
    run("reading the bests", false, [&](pqxx::connection& connection) {
        pqxx::work txn(connection);
        pqxx::stream_from stream(txn, "bests",
                                 std::vector<std::string>{"board", "account_id", "score", "ord"});
        std::string line;
        BestEntry entry;
        while (stream.get_raw_line(line)) {
            if (!parseBestLine(line, entry)) {
                throw pqxx::failure("a best the store cannot read: " + line);
            }
            visit(entry);
        }
        stream.complete();
        txn.commit();
        return true;
    });
}

std::optional<ScoreOutcome> PostgresStore::best(int64_t accountId, const std::string& songId) {
    if (refuseNul("reading a best", {songId})) return std::nullopt;
    return run("reading a best", std::optional<ScoreOutcome>(),
               [&](pqxx::connection& connection) -> std::optional<ScoreOutcome> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows = txn.exec_prepared(kBest.name, songId, accountId);
                   if (rows.empty()) return std::nullopt;
                   return ScoreOutcome{.stored = true,
                                       .bestScore = rows[0][0].as<int64_t>(),
                                       .bestStar = rows[0][1].as<int>(),
                                       .order = rows[0][2].as<int64_t>()};
               });
}

int64_t PostgresStore::countPlays(const std::string& songId) {
    if (refuseNul("counting plays", {songId})) return 0;
    return run("counting plays", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kCountPlays.name, songId)[0][0].as<int64_t>();
    });
}

ScoreOutcome PostgresStore::setTrophies(int64_t accountId, const std::string& board,
                                        int64_t trophies) {
    if (refuseNul("setting trophies", {board})) return {};
    for (int attempt = 1; attempt <= kBatchAttempts; ++attempt) {
        const std::optional<ScoreOutcome> outcome =
            run("setting trophies", std::optional<ScoreOutcome>(ScoreOutcome{}),
                [&](pqxx::connection& connection) -> std::optional<ScoreOutcome> {
                    pqxx::work txn(connection);
                    BestBatch batch;
                    BoardBest& key = batch[batch.key(board, accountId)];
                    batch.read(txn, attempt > 1);
                    ScoreOutcome result;
                    const BestChange change = applyTrophies(key.best, trophies, -1, result);
                    key.changed = change.write;
                    const std::vector<int64_t> orders =
                        BestBatch::takeOrders(txn, change.tookOrder ? 1 : 0);
                    batch.placeOrders(orders);
                    result.order = key.best.order;
                    // Trophy boards are not songs: they are left out of the players per song.
                    if (!batch.write(txn, /*countPlayers=*/false)) return std::nullopt;
                    txn.commit();
                    return result;
                });
        if (outcome) return *outcome;
    }
    Log::error("PostgresStore: setting trophies failed: still losing races");
    return {};
}

int64_t PostgresStore::addSong(const SongRecord& song, const std::string& levelJson) {
    if (refuseNul("adding a song", {song.id, song.title, song.singer, levelJson})) return 0;
    return run("adding a song", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::work txn(connection);
        // The counter row stays locked until commit: versions are handed out in commit order,
        // so a reader of songsAfter(v) never misses a song committed later with a lower one.
        const int64_t version = txn.exec_prepared(kNextSongVersion.name)[0][0].as<int64_t>();
        txn.exec_prepared(kWriteSong.name, song.id, song.title, song.singer, levelJson, version);
        txn.commit();
        return version;
    });
}

int64_t PostgresStore::songListVersion() {
    return run("reading the song list version", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kSongListVersion.name)[0][0].as<int64_t>();
    });
}

std::vector<SongRecord> PostgresStore::songsAfter(int64_t version) {
    return run("reading the songs", std::vector<SongRecord>(), [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        std::vector<SongRecord> songs;
        for (const pqxx::row& row : txn.exec_prepared(kSongsAfter.name, version)) {
            songs.push_back({row[0].as<std::string>(), row[1].as<std::string>(),
                             row[2].as<std::string>(), row[3].as<int64_t>()});
        }
        return songs;
    });
}

std::vector<SongRecord> PostgresStore::songs() {
    return songsAfter(0);
}

std::optional<std::string> PostgresStore::songLevel(const std::string& songId) {
    if (refuseNul("reading a song's level", {songId})) return std::nullopt;
    return run("reading a song's level", std::optional<std::string>(),
               [&](pqxx::connection& connection) -> std::optional<std::string> {
                   pqxx::nontransaction txn(connection);
                   const pqxx::result rows = txn.exec_prepared(kSongLevel.name, songId);
                   if (rows.empty()) return std::nullopt;
                   return rows[0][0].as<std::string>();
               });
}

std::vector<std::pair<std::string, int64_t>> PostgresStore::scoredSongs() {
    using Songs = std::vector<std::pair<std::string, int64_t>>;
    return run("reading the scored songs", Songs(), [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        Songs songs;
        for (const pqxx::row& row : txn.exec_prepared(kScoredSongs.name)) {
            songs.emplace_back(row[0].as<std::string>(), row[1].as<int64_t>());
        }
        return songs;
    });
}

std::string PostgresStore::config() {
    return run("reading the configuration", std::string(), [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        const pqxx::result rows = txn.exec_prepared(kConfig.name);
        return rows.empty() ? std::string() : rows[0][0].as<std::string>();
    });
}

bool PostgresStore::setConfig(const std::string& json) {
    if (refuseNul("setting the configuration", {json})) return false;
    return run("setting the configuration", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        txn.exec_prepared(kSetConfig.name, json);
        return true;
    });
}

int64_t PostgresStore::addPromo(const std::string& json) {
    if (refuseNul("adding a promotion", {json})) return 0;
    return run("adding a promotion", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kInsertPromo.name, json)[0][0].as<int64_t>();
    });
}

std::vector<PromoRecord> PostgresStore::promos() {
    return run("reading the promotions", std::vector<PromoRecord>(),
               [&](pqxx::connection& connection) {
                   pqxx::nontransaction txn(connection);
                   std::vector<PromoRecord> promos;
                   for (const pqxx::row& row : txn.exec_prepared(kPromos.name)) {
                       promos.push_back({row[0].as<int64_t>(), row[1].as<std::string>()});
                   }
                   return promos;
               });
}

bool PostgresStore::removePromo(int64_t id) {
    return run("removing a promotion", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kDeletePromo.name, id).affected_rows() == 1;
    });
}

std::string PostgresStore::playerData(int64_t accountId) {
    return run("reading player data", std::string("{}"), [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        const pqxx::result rows = txn.exec_prepared(kPlayerData.name, accountId);
        return rows.empty() ? std::string("{}") : rows[0][0].as<std::string>();
    });
}

bool PostgresStore::mergePlayerData(int64_t accountId, const std::string& json) {
    if (refuseNul("storing player data", {json})) return false;
    if (!isJsonObject(json)) {
        Log::warning("PostgresStore: player data for account " + std::to_string(accountId) +
                     " is not a JSON object; nothing was stored");
        return false;
    }
    return run("storing player data", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        txn.exec_prepared(kMergePlayerData.name, accountId, json);
        return true;
    });
}

bool PostgresStore::storeEvent(int64_t accountId, const std::string& code,
                               const std::string& json) {
    if (refuseNul("storing an event", {code, json})) return false;
    return run("storing an event", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        txn.exec_prepared(kInsertEvent.name, accountId, code, json, nowUnix());
        return true;
    });
}

int64_t PostgresStore::countEvents(const std::string& code) {
    if (refuseNul("counting events", {code})) return 0;
    return run("counting events", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kCountEvents.name, code)[0][0].as<int64_t>();
    });
}

bool PostgresStore::createUpload(const std::string& uploadId, int64_t accountId) {
    if (refuseNul("creating an upload", {uploadId})) return false;
    return run("creating an upload", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kInsertUpload.name, uploadId, accountId, nowUnix())
                   .affected_rows() == 1;
    });
}

bool PostgresStore::storeUpload(const std::string& uploadId, const UploadRecord& file) {
    if (refuseNul("storing an upload", {uploadId, file.contentType})) return false;
    return run("storing an upload", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kStoreUpload.name, uploadId, file.contentType,
                                 pqxx::binarystring(file.bytes))
                   .affected_rows() == 1;
    });
}

std::optional<UploadRecord> PostgresStore::upload(const std::string& uploadId) {
    if (refuseNul("reading an upload", {uploadId})) return std::nullopt;
    return run(
        "reading an upload", std::optional<UploadRecord>(),
        [&](pqxx::connection& connection) -> std::optional<UploadRecord> {
            pqxx::nontransaction txn(connection);
            const pqxx::result rows = txn.exec_prepared(kUpload.name, uploadId);
            if (rows.empty()) return std::nullopt;
            return UploadRecord{rows[0][0].as<std::string>(), pqxx::binarystring(rows[0][1]).str()};
        });
}

bool PostgresStore::uploadPending(const std::string& uploadId) {
    if (refuseNul("reading an upload", {uploadId})) return false;
    return run("reading an upload", false, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return !txn.exec_prepared(kUploadPending.name, uploadId).empty();
    });
}

int64_t PostgresStore::queuePush(std::optional<int64_t> accountId, const PushRecord& message) {
    if (refuseNul("queueing a push message", {message.title, message.body, message.data}))
        return -1;
    return run("queueing a push message", int64_t{-1}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        const pqxx::result done =
            accountId ? txn.exec_prepared(kQueuePushOne.name, message.title, message.body,
                                          message.data, nowUnix(), *accountId)
                      : txn.exec_prepared(kQueuePushAll.name, message.title, message.body,
                                          message.data, nowUnix());
        return static_cast<int64_t>(done.affected_rows());
    });
}

std::optional<std::vector<PushRecord>> PostgresStore::takePush(int64_t accountId, int64_t ackId,
                                                               int limit) {
    using Taken = std::optional<std::vector<PushRecord>>;
    return run("taking push messages", Taken(), [&](pqxx::connection& connection) -> Taken {
        pqxx::nontransaction txn(connection);
        if (ackId > 0) txn.exec_prepared(kAckPush.name, nowUnix(), accountId, ackId);
        std::vector<PushRecord> messages;
        for (const pqxx::row& row : txn.exec_prepared(kWaitingPush.name, accountId, limit))
            messages.push_back({.id = row[0].as<int64_t>(),
                                .accountId = row[1].as<int64_t>(),
                                .title = row[2].as<std::string>(),
                                .body = row[3].as<std::string>(),
                                .data = row[4].as<std::string>()});
        return messages;
    });
}

std::vector<PushRecord> PostgresStore::pushQueuedAfter(int64_t afterId, int limit) {
    return run("watching push messages", std::vector<PushRecord>(),
               [&](pqxx::connection& connection) {
                   pqxx::nontransaction txn(connection);
                   std::vector<PushRecord> queued;
                   for (const pqxx::row& row : txn.exec_prepared(kPushAfter.name, afterId, limit))
                       queued.push_back({.id = row[0].as<int64_t>(),
                                         .accountId = row[1].as<int64_t>(),
                                         .title = {},
                                         .body = {},
                                         .data = {}});
                   return queued;
               });
}

int64_t PostgresStore::lastPushId() {
    return run("reading the last push message", int64_t{0}, [&](pqxx::connection& connection) {
        pqxx::nontransaction txn(connection);
        return txn.exec_prepared(kLastPushId.name)[0][0].as<int64_t>();
    });
}

bool PostgresStore::seedForBench(const BenchSeed& seed) {
    return run("seeding", false, [&](pqxx::connection& connection) {
        pqxx::work txn(connection);
        if (txn.exec_prepared(kCountAccounts.name)[0][0].as<int64_t>() != 0) {
            Log::error("PostgresStore: seeding needs a store without accounts");
            return false;
        }
        // Nothing of a seed is worth a sync: the whole load is redone if it is lost.
        txn.exec("SET LOCAL synchronous_commit = off");
        {
            pqxx::stream_to accounts(
                txn, "accounts",
                std::vector<std::string>{"id", "user_name", "display_name", "password_hash"});
            for (int64_t id = 1; id <= seed.accounts; ++id) {
                accounts << std::make_tuple(id, "bench-" + std::to_string(id),
                                            "Player " + std::to_string(id), std::string());
            }
            accounts.complete();
        }
        txn.exec_params("SELECT setval('accounts_id_seq', $1)",
                        std::max<int64_t>(1, seed.accounts));
        int64_t order = 0;
        // A key checked and indexed row by row costs several times the row itself: the
        // constraints go for the load and come back in one sort and one join.
        txn.exec("SET LOCAL maintenance_work_mem = '512MB'");
        txn.exec(
            "ALTER TABLE bests DROP CONSTRAINT bests_account_id_fkey, "
            "DROP CONSTRAINT bests_pkey");
        {
            pqxx::stream_to bests(
                txn, "bests",
                std::vector<std::string>{"board", "account_id", "score", "star", "ord"});
            for (size_t board = 0; board < seed.boards.size(); ++board) {
                const auto& [songId, players] = seed.boards[board];
                for (int64_t accountId = 1; accountId <= players; ++accountId) {
                    const int64_t score = benchSeedScore(board, accountId);
                    bests << std::make_tuple(songId, accountId, score, benchSeedStar(score),
                                             ++order);
                }
            }
            bests.complete();
        }
        txn.exec(
            "ALTER TABLE bests ADD CONSTRAINT bests_pkey PRIMARY KEY (board, account_id), "
            "ADD CONSTRAINT bests_account_id_fkey FOREIGN KEY (account_id) "
            "REFERENCES accounts (id)");
        ArrayLiteral boards, counts;
        for (const auto& [songId, players] : seed.boards) {
            boards.add(songId);
            counts.add(players);
        }
        txn.exec_prepared(kAddSongPlayers.name, boards.take(), counts.take());
        txn.exec_params("SELECT setval('best_order', $1)", std::max<int64_t>(1, order));
        txn.commit();
        // What autovacuum would do in time: the statistics the planner needs, and the rows'
        // visibility settled, so the first batches measured after the seed do not pay for it.
        pqxx::nontransaction settle(connection);
        settle.exec("VACUUM (ANALYZE) accounts, bests, song_players");
        return true;
    });
}

}  // namespace tonkerel::server
