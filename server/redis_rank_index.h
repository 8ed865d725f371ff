// The rank index shared by several server processes: each board is a Redis sorted set, and a
// hash per board keeps each player's member so that a better score can replace it. Sorted
// sets order equal scores by member bytes, so the member carries the tie-break: the order and
// the account id, both reversed into fixed-width hex, so that the earlier order sorts first
// under ZREVRANK. One Lua script applies an entry atomically, so concurrent processes keep
// exact places; a batch of entries is one pipelined round trip. Scores are doubles in Redis:
// exact up to 2^53.
#pragma once

#include <string>

#include "server/rank_index.h"
#include "server/redis_connection_pool.h"

namespace tonkerel::server {

class RedisRankIndex : public RankIndex {
public:
    // Every key the index writes starts with `prefix`.
    explicit RedisRankIndex(const std::string& url, std::string prefix = "tonkerel:");

    void apply(std::span<const RankEntry> entries, std::vector<RankChange>& changes) override;
    std::vector<RankedPlayer> top(const std::string& board, int64_t firstRank,
                                  int64_t count) override;
    std::vector<RankedPlayer> around(const std::string& board, int64_t accountId,
                                     int64_t count) override;
    int64_t rankOf(const std::string& board, int64_t accountId) override;
    int64_t count(const std::string& board) override;
    void clear() override;

    // True when Redis answers.
    bool reachable();
    const std::string& clientName() const { return pool_.clientName(); }

private:
    std::string boardKey(const std::string& board) const;
    std::string playersKey(const std::string& board) const;
    std::string boardsKey() const;

    std::string prefix_;
    RedisConnectionPool pool_;
};

}  // namespace tonkerel::server
