/*
 * Chooses where ranks and short-lived counters are kept: an empty URL gives the in-process
 * versions, a Redis URL the shared ones. Ranks are brought in line with the store before they are
 * handed out: the in-process index is rebuilt whole, while in Redis only boards with a differing
 * count are filled again. Both open functions return null and set `error` for a URL that can't be
 * parsed.
 */
#include "server/open_ranks.h"

#include <chrono>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "server/memory_ephemeral_state.h"
#include "server/memory_rank_index.h"
#include "server/redis_ephemeral_state.h"
#include "server/redis_rank_index.h"
#include "server/redis_url.h"

namespace tonkerel::server {

namespace {

bool isRedisUrl(const std::string& url) {
    return RedisUrl::parse(url).has_value();
}

// A Redis that lost boards (restarted without persistence, or new) gets them back from the
// store: every board whose count differs from the store's is filled again. Applying a stored
// best is idempotent, so several servers starting at once do no harm.
void repairRedis(Store& store, RankIndex& ranks) {
    std::set<std::string> stale;
    for (const auto& [board, players] : store.scoredSongs())
        if (ranks.count(board) != players) stale.insert(board);
    if (stale.empty()) return;
    engine::Log::warning("tonkerel-server: " + std::to_string(stale.size()) +
                         " boards in Redis differ from the store; filling them again");
    std::vector<RankEntry> batch;
    std::vector<RankChange> changes;
    auto flush = [&] {
        changes.clear();
        ranks.apply(batch, changes);
        batch.clear();
    };
    // Goes through all bests of the store once, whatever the number of stale boards, and skips
    // those of the others.
    store.forEachBest([&](const BestEntry& best) {
        if (!stale.count(best.board)) return;
        batch.push_back({best.board, best.accountId, best.score, best.order});
        // Sends full batches as they arrive, so memory stays bounded. 2,300 bests make two batches
        // of 1,000 here, and the flush after the loop sends the last 300.
        if (batch.size() == 1000) flush();
    });
    flush();
}

}  // namespace

// Returns the number of bests read from the store, counted before load() drops any repeated or
// invalid ones.
int64_t rebuildRanks(Store& store, MemoryRankIndex& index) {
    std::unordered_map<std::string, std::vector<RankStanding>> boards;
    int64_t loaded = 0;
    store.forEachBest([&](const BestEntry& best) {
        // Grouped by board first because load() replaces a whole board: called once per best, it
        // would leave only the last one.
        boards[best.board].push_back({best.accountId, best.score, best.order});
        ++loaded;
    });
    index.clear();
    for (auto& [board, standings] : boards)
        index.load(board, std::move(standings));
    return loaded;
}

std::unique_ptr<RankIndex> openRankIndex(const std::string& url, const std::string& prefix,
                                         Store& store, std::string& error) {
    if (url.empty()) {
        auto index = std::make_unique<MemoryRankIndex>();
        auto started = std::chrono::steady_clock::now();
        int64_t loaded = rebuildRanks(store, *index);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
        engine::Log::info("tonkerel-server: ranks rebuilt from " + std::to_string(loaded) +
                          " best scores in " + std::to_string(ms) + " ms");
        return index;
    }
    if (!isRedisUrl(url)) {
        error = "--ranks takes redis://HOST:PORT[/DB] or unix:/PATH";
        return nullptr;
    }
    auto index = std::make_unique<RedisRankIndex>(url, prefix);
    // Asked before the repair, which compares counts and would have nothing to go by without an
    // answer.
    if (!index->reachable()) {
        error = "Redis at --ranks does not answer";
        return nullptr;
    }
    repairRedis(store, *index);
    return index;
}

// Nothing is restored from the store here: in-process nonces and counters start empty. For Redis,
// this function itself checks only the form of the URL.
std::unique_ptr<EphemeralState> openEphemeralState(const std::string& url,
                                                   const std::string& prefix, std::string& error) {
    if (url.empty()) return std::make_unique<MemoryEphemeralState>();
    if (!isRedisUrl(url)) {
        error = "--ranks takes redis://HOST:PORT[/DB] or unix:/PATH";
        return nullptr;
    }
    return std::make_unique<RedisEphemeralState>(url, prefix);
}

}  // namespace tonkerel::server
