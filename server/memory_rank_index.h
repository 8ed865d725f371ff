// The rank index of one server process: per board, a counted B+tree in board order and a flat
// map from account to standing, each board behind its own reader-writer lock. Rebuilt from the
// store at start through load(), which sorts and builds a board in one pass.
#pragma once

#include <cstddef>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/rank_index.h"
#include "server/rank_tree.h"

namespace tonkerel::server {

class MemoryRankIndex : public RankIndex {
public:
    void apply(std::span<const RankEntry> entries, std::vector<RankChange>& changes) override;
    std::vector<RankedPlayer> top(const std::string& board, int64_t firstRank,
                                  int64_t count) override;
    std::vector<RankedPlayer> around(const std::string& board, int64_t accountId,
                                     int64_t count) override;
    int64_t rankOf(const std::string& board, int64_t accountId) override;
    int64_t count(const std::string& board) override;
    void clear() override;

    // Replaces one board with these standings, given in any order; a player listed more than
    // once keeps the best.
    void load(const std::string& board, std::vector<RankStanding> standings);
    // Bytes held by the boards' trees and maps.
    size_t memoryBytes() const;

private:
    struct Board;

    std::shared_ptr<Board> findBoard(const std::string& name) const;
    std::shared_ptr<Board> boardFor(const std::string& name);

    mutable std::shared_mutex boardsMutex_;
    std::unordered_map<std::string, std::shared_ptr<Board>> boards_;
};

}  // namespace tonkerel::server
