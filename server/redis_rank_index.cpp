/*
 * Keeps leaderboards in Redis sorted sets and answers with 1-based ranks. apply sends one script
 * call per entry, which updates the board's sorted set, its hash from account to member and the
 * set of board names; top, around, rankOf and count only read. The member string from memberOf
 * links these: it breaks score ties, lets the scripts find a player's place through the hash, and
 * gives the account back through accountOf. When Redis fails, the readers answer empty or 0 and
 * apply leaves default changes.
 */
#include "server/redis_rank_index.h"

#include <hiredis/hiredis.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace tonkerel::server {

namespace {

// Positions in the script list that the constructor hands to the pool; both must keep the same
// order, or a call runs the wrong script.
enum Script { kApply, kAround, kRank };

// KEYS: board, players, boards. ARGV: score, member, account, board name.
// Answers {lastRank, rank, total}. The member's first 16 hex digits are the order reversed:
// the greater, the earlier. Lua numbers are doubles, so the digits are compared in halves.
constexpr const char* kApplyScript = R"lua(
local held = redis.call('HGET', KEYS[2], ARGV[3])
local last = false
if held then last = redis.call('ZREVRANK', KEYS[1], held) end
if last then
  last = last + 1
  local score = tonumber(ARGV[1])
  local heldScore = tonumber(redis.call('ZSCORE', KEYS[1], held))
  local better = score > heldScore
  if score == heldScore then
    local newHigh = tonumber(string.sub(ARGV[2], 1, 8), 16)
    local heldHigh = tonumber(string.sub(held, 1, 8), 16)
    if newHigh ~= heldHigh then
      better = newHigh > heldHigh
    else
      better = tonumber(string.sub(ARGV[2], 9, 16), 16) > tonumber(string.sub(held, 9, 16), 16)
    end
  end
  if not better then return {last, last, redis.call('ZCARD', KEYS[1])} end
  redis.call('ZREM', KEYS[1], held)
else
  last = 0
  redis.call('SADD', KEYS[3], ARGV[4])
end
redis.call('ZADD', KEYS[1], ARGV[1], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[3], ARGV[2])
return {last, redis.call('ZREVRANK', KEYS[1], ARGV[2]) + 1, redis.call('ZCARD', KEYS[1])}
)lua";

// KEYS: board, players. ARGV: account, count. Answers {first rank, members and scores},
// the first rank 0 when the player is not on the board.
constexpr const char* kAroundScript = R"lua(
local held = redis.call('HGET', KEYS[2], ARGV[1])
local place = held and redis.call('ZREVRANK', KEYS[1], held)
if not place then return {0, {}} end
local count = tonumber(ARGV[2])
local first = math.min(place - math.floor(count / 2), redis.call('ZCARD', KEYS[1]) - count)
if first < 0 then first = 0 end
return {first + 1, redis.call('ZREVRANGE', KEYS[1], first, first + count - 1, 'WITHSCORES')}
)lua";

// KEYS: board, players. ARGV: account. Answers the place, 0 when not ranked.
constexpr const char* kRankScript = R"lua(
local held = redis.call('HGET', KEYS[2], ARGV[1])
local place = held and redis.call('ZREVRANK', KEYS[1], held)
if not place then return 0 end
return place + 1
)lua";

// Reversed so that a lower order, then a lower account id, gives the greater member.
uint64_t reversed(int64_t value) {
    // Its own inverse, which accountOf relies on: 5 gives 7ffffffffffffffa, and that gives 5
    // again. Unsigned arithmetic keeps the order for negative values too: -1 gives
    // 8000000000000000, just above the 7fffffffffffffff of 0.
    return uint64_t(INT64_MAX) - uint64_t(value);
}

// Padding to 16 digits makes byte order equal number order. The text has 16 + 1 + 16 = 33
// characters, which with the closing zero fits the 40 bytes.
std::string memberOf(int64_t order, int64_t accountId) {
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIx64 ":%016" PRIx64, reversed(order),
                  reversed(accountId));
    return text;
}

// The account's digits start at 17, after the order's 16 and the colon. Account 42 is stored as
// 7fffffffffffffd5 and comes back as 42; a member of another length gives 0.
int64_t accountOf(const std::string& member) {
    if (member.size() != 33) return 0;
    return int64_t(reversed(int64_t(std::strtoull(member.c_str() + 17, nullptr, 16))));
}

// Members and scores in pairs, as ZREVRANGE WITHSCORES gives them, from place `firstRank`.
std::vector<RankedPlayer> playersFrom(const redisReply* pairs, int64_t firstRank) {
    std::vector<RankedPlayer> players;
    size_t count = RedisConnectionPool::elementCount(pairs);
    for (size_t i = 0; i + 1 < count; i += 2) {
        std::string member = RedisConnectionPool::text(RedisConnectionPool::element(pairs, i));
        std::string score = RedisConnectionPool::text(RedisConnectionPool::element(pairs, i + 1));
        // Scores come as text and may be in exponent form, which strtod reads. The rank counts the
        // players pushed so far: with firstRank 11, the third pair gets 13.
        players.push_back({accountOf(member), int64_t(std::strtod(score.c_str(), nullptr)),
                           firstRank + int64_t(players.size())});
    }
    return players;
}

}  // namespace

RedisRankIndex::RedisRankIndex(const std::string& url, std::string prefix)
    : prefix_(std::move(prefix)), pool_(url, {kApplyScript, kAroundScript, kRankScript}) {}

std::string RedisRankIndex::boardKey(const std::string& board) const {
    return prefix_ + "rank:" + board;
}

std::string RedisRankIndex::playersKey(const std::string& board) const {
    return prefix_ + "rank-players:" + board;
}

std::string RedisRankIndex::boardsKey() const {
    return prefix_ + "rank-boards";
}

// changes[i] belongs to entries[i], and an entry without a usable answer keeps its default
// RankChange. Entries run in the order given, so a later one for the same player is measured
// against the earlier. An entry sent twice is not better than itself and leaves the board as it
// was.
void RedisRankIndex::apply(std::span<const RankEntry> entries, std::vector<RankChange>& changes) {
    changes.assign(entries.size(), RankChange{});
    if (entries.empty()) return;
    std::vector<RedisCommand> commands;
    commands.reserve(entries.size());
    for (const RankEntry& e : entries) {
        // The leading 3 is the number of keys: the next three words become the script's KEYS and
        // the last four its ARGV, so their order must match the script.
        commands.push_back(
            {{"3", boardKey(e.board), playersKey(e.board), boardsKey(), std::to_string(e.score),
              memberOf(e.order, e.accountId), std::to_string(e.accountId), e.board},
             kApply});
    }
    auto replies = pool_.run(commands, "rank apply");
    if (!replies) return;
    bool logged = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const redisReply* reply = (*replies)[i].get();
        if (reply->type == REDIS_REPLY_ERROR) {
            // One line for the batch, however many of its entries failed.
            if (!logged) RedisConnectionPool::isError(reply, "rank apply");
            logged = true;
            continue;
        }
        if (RedisConnectionPool::elementCount(reply) != 3) continue;
        auto last = RedisConnectionPool::integer(RedisConnectionPool::element(reply, 0));
        auto rank = RedisConnectionPool::integer(RedisConnectionPool::element(reply, 1));
        auto total = RedisConnectionPool::integer(RedisConnectionPool::element(reply, 2));
        // A player who moves from place 5 to 2 on a board of 100 gives {true, 5, 2, 100}; an entry
        // that is not better gives {true, 5, 5, 100}, and a newcomer has 0 as the last rank.
        if (last && rank && total) changes[i] = {true, *last, *rank, *total};
    }
}

std::vector<RankedPlayer> RedisRankIndex::top(const std::string& board, int64_t firstRank,
                                              int64_t count) {
    // Without this check, rank 1 with count 0 would ask for places 0 to -1, which Redis reads as
    // the whole board.
    if (count <= 0) return {};
    firstRank = std::max<int64_t>(firstRank, 1);
    // ZREVRANGE takes 0-based places, both ends included: rank 11 with count 10 asks for 10 to 19.
    auto reply = pool_.run({{"ZREVRANGE", boardKey(board), std::to_string(firstRank - 1),
                             std::to_string(firstRank - 1 + count - 1), "WITHSCORES"}},
                           "rank top");
    if (!reply || RedisConnectionPool::isError(reply->get(), "rank top")) return {};
    return playersFrom(reply->get(), firstRank);
}

std::vector<RankedPlayer> RedisRankIndex::around(const std::string& board, int64_t accountId,
                                                 int64_t count) {
    if (count <= 0) return {};
    // The script centres the window on the player and shifts it at the ends. On a board of 100
    // with count 5, 0-based place 98 gives min(98 - 2, 100 - 5) = 95, so ranks 96 to 100 come
    // back.
    auto reply = pool_.run({{"2", boardKey(board), playersKey(board), std::to_string(accountId),
                             std::to_string(count)},
                            kAround},
                           "rank around");
    if (!reply || RedisConnectionPool::isError(reply->get(), "rank around")) return {};
    if (RedisConnectionPool::elementCount(reply->get()) != 2) return {};
    auto first = RedisConnectionPool::integer(RedisConnectionPool::element(reply->get(), 0));
    if (!first || *first == 0) return {};
    return playersFrom(RedisConnectionPool::element(reply->get(), 1), *first);
}

int64_t RedisRankIndex::rankOf(const std::string& board, int64_t accountId) {
    auto reply = pool_.run(
        {{"2", boardKey(board), playersKey(board), std::to_string(accountId)}, kRank}, "rank of");
    // 0 stands both for a player who is not ranked and for a failed call.
    if (!reply || RedisConnectionPool::isError(reply->get(), "rank of")) return 0;
    return RedisConnectionPool::integer(reply->get()).value_or(0);
}

int64_t RedisRankIndex::count(const std::string& board) {
    auto reply = pool_.run({{"ZCARD", boardKey(board)}}, "rank count");
    if (!reply || RedisConnectionPool::isError(reply->get(), "rank count")) return 0;
    return RedisConnectionPool::integer(reply->get()).value_or(0);
}

void RedisRankIndex::clear() {
    auto boards = pool_.run({{"SMEMBERS", boardsKey()}}, "rank clear");
    if (!boards || RedisConnectionPool::isError(boards->get(), "rank clear")) return;
    std::vector<RedisCommand> unlinks;
    for (size_t i = 0; i < RedisConnectionPool::elementCount(boards->get()); ++i) {
        std::string board =
            RedisConnectionPool::text(RedisConnectionPool::element(boards->get(), i));
        unlinks.push_back({{"UNLINK", boardKey(board), playersKey(board)}});
    }
    // Goes last, so that if the pipeline breaks off before it, the board names are still there for
    // another clear.
    unlinks.push_back({{"UNLINK", boardsKey()}});
    pool_.run(unlinks, "rank clear");
}

// Goes through the pool like any command, so it may wait for a free connection, and a failure is
// logged.
bool RedisRankIndex::reachable() {
    auto reply = pool_.run({{"PING"}}, "ping");
    return reply && !RedisConnectionPool::isError(reply->get(), "ping");
}

}  // namespace tonkerel::server
