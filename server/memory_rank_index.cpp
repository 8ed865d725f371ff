/*
 * Ranks players per board, each board found by name and created by its first entry. The public
 * methods take the map's lock just long enough to copy a board's shared pointer, then lock the
 * board itself, so work on one board doesn't hold up another. The copied pointer keeps a board
 * alive for a reader while load() or clear() drops it from the map.
 */
#include "server/memory_rank_index.h"

#include <algorithm>
#include <mutex>

#include "engine/core/log.h"
#include "server/standing_map.h"

namespace tonkerel::server {

// `tree` gives the order and `players` finds a player's standing in it, so both must hold the same
// standings. The methods take no lock: the caller holds `mutex`, exclusively for apply() and at
// least shared for the others.
struct MemoryRankIndex::Board {
    std::shared_mutex mutex;
    RankTree tree;
    StandingMap players;

    RankChange apply(const RankStanding& standing);
    int64_t placeOf(const RankStanding& standing) const { return tree.countBefore(standing) + 1; }
    std::vector<RankedPlayer> from(int64_t firstRank, int64_t count) const;
};

namespace {

// The first place of a window of `count` centred on `rank`, pushed back inside the board.
int64_t windowStart(int64_t rank, int64_t count, int64_t total) {
    // With 10 of 200 places, rank 50 starts at 45 and rank 200 at 191, so the last window is still
    // full. With only 4 places the start would be negative and becomes 1.
    int64_t first = std::min(rank - count / 2, total - count + 1);
    return std::max<int64_t>(first, 1);
}

}  // namespace

RankChange MemoryRankIndex::Board::apply(const RankStanding& standing) {
    RankChange change;
    change.ok = true;
    if (const RankStanding* held = players.find(standing.accountId)) {
        // A standing that doesn't sort before the held one, an equal one included, changes
        // nothing; both ranks then report the present place. This makes applying the same entry
        // twice harmless.
        if (!sortsBefore(standing, *held)) {
            change.lastRank = change.rank = placeOf(*held);
            change.total = tree.size();
            return change;
        }
        // The tree finds the old standing by its value, so it must go before put() replaces it in
        // the map. A player moving from place 8 to 3 gets lastRank 8 and rank 3.
        change.lastRank = tree.erase(*held) + 1;
    }
    change.rank = tree.insert(standing) + 1;
    players.put(standing);
    change.total = tree.size();
    return change;
}

std::vector<RankedPlayer> MemoryRankIndex::Board::from(int64_t firstRank, int64_t count) const {
    std::vector<RankStanding> standings;
    // Places count from 1 and tree positions from 0.
    tree.range(firstRank - 1, count, standings);
    std::vector<RankedPlayer> players;
    players.reserve(standings.size());
    for (const RankStanding& s : standings)
        players.push_back({s.accountId, s.score, firstRank + int64_t(players.size())});
    return players;
}

std::shared_ptr<MemoryRankIndex::Board> MemoryRankIndex::findBoard(const std::string& name) const {
    std::shared_lock lock(boardsMutex_);
    auto found = boards_.find(name);
    return found == boards_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryRankIndex::Board> MemoryRankIndex::boardFor(const std::string& name) {
    if (auto board = findBoard(name)) return board;
    std::unique_lock lock(boardsMutex_);
    // Another thread may have created the board between the two locks, so it is looked up again
    // and made only if still absent.
    auto& board = boards_[name];
    if (!board) board = std::make_shared<Board>();
    return board;
}

void MemoryRankIndex::apply(std::span<const RankEntry> entries, std::vector<RankChange>& changes) {
    changes.clear();
    changes.reserve(entries.size());
    std::shared_ptr<Board> board;
    const std::string* boardName = nullptr;
    for (const RankEntry& entry : entries) {
        if (entry.accountId == StandingMap::kFreeAccount) {
            engine::Log::error("rank index: account id out of range on board " + entry.board);
            // An empty change holds the entry's place, so changes[i] still answers entries[i].
            // This id marks free slots in the map and can't be stored as a player.
            changes.push_back({});
            continue;
        }
        // A batch mostly lands on few boards: keep the last one rather than look it up again.
        if (!boardName || *boardName != entry.board) {
            board = boardFor(entry.board);
            boardName = &entry.board;
        }
        std::unique_lock lock(board->mutex);
        changes.push_back(board->apply({entry.accountId, entry.score, entry.order}));
    }
}

std::vector<RankedPlayer> MemoryRankIndex::top(const std::string& name, int64_t firstRank,
                                               int64_t count) {
    auto board = findBoard(name);
    if (!board || count <= 0) return {};
    std::shared_lock lock(board->mutex);
    return board->from(std::max<int64_t>(firstRank, 1), count);
}

std::vector<RankedPlayer> MemoryRankIndex::around(const std::string& name, int64_t accountId,
                                                  int64_t count) {
    auto board = findBoard(name);
    if (!board || count <= 0) return {};
    std::shared_lock lock(board->mutex);
    const RankStanding* held = board->players.find(accountId);
    if (!held) return {};
    return board->from(windowStart(board->placeOf(*held), count, board->tree.size()), count);
}

// Places start at 1, so 0 means an unknown board or a player without a standing there.
int64_t MemoryRankIndex::rankOf(const std::string& name, int64_t accountId) {
    auto board = findBoard(name);
    if (!board) return 0;
    std::shared_lock lock(board->mutex);
    const RankStanding* held = board->players.find(accountId);
    return held ? board->placeOf(*held) : 0;
}

int64_t MemoryRankIndex::count(const std::string& name) {
    auto board = findBoard(name);
    if (!board) return 0;
    std::shared_lock lock(board->mutex);
    return board->tree.size();
}

void MemoryRankIndex::clear() {
    std::unique_lock lock(boardsMutex_);
    boards_.clear();
}

void MemoryRankIndex::load(const std::string& name, std::vector<RankStanding> standings) {
    std::sort(standings.begin(), standings.end(), sortsBefore);
    // Built aside and swapped in, so readers see the old board or the whole new one.
    auto board = std::make_shared<Board>();
    board->players.reserve(standings.size());
    size_t kept = 0;
    for (const RankStanding& s : standings) {
        // In board order a player's first standing is the best one.
        if (s.accountId == StandingMap::kFreeAccount || board->players.find(s.accountId)) continue;
        board->players.put(s);
        // Closes the gaps in place. `kept` is at most the index being read, so no unread standing
        // is overwritten: accounts 7, 3, 7 become 7, 3.
        standings[kept++] = s;
    }
    if (kept < standings.size())
        engine::Log::warning("rank index: " + std::to_string(standings.size() - kept) +
                             " repeated or invalid standings left out of board " + name);
    standings.resize(kept);
    // Needs the sorted order from above, which the compaction has kept.
    board->tree.build(standings);
    std::unique_lock lock(boardsMutex_);
    boards_[name] = std::move(board);
}

size_t MemoryRankIndex::memoryBytes() const {
    std::shared_lock lock(boardsMutex_);
    size_t bytes = 0;
    for (const auto& [name, board] : boards_) {
        // Locks the map first and a board second. Code that holds a board's lock must not ask for
        // the map's, or the two could wait for each other.
        std::shared_lock boardLock(board->mutex);
        bytes += board->tree.memoryBytes() + board->players.memoryBytes();
    }
    return bytes;
}

}  // namespace tonkerel::server
