// The rules both stores apply to a best: what a score report or a trophy count does to the
// best it meets, and what a player-data update does to the stored object. Kept apart from
// the SQL so that SqliteStore and PostgresStore cannot drift apart on them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "server/store.h"

namespace tonkerel::server {

// A best as the store holds it; `held` is false when the player has none on the board.
struct HeldBest {
    bool held = false;
    int64_t score = 0;
    int star = 0;
    int64_t order = 0;
};

// What applying a report or a trophy count did to a HeldBest.
struct BestChange {
    bool write = false;      // the best changed and must be written back
    bool tookOrder = false;  // `order` was used: the store's counter moves past it
};

// A play raises the best only when it beats it (a tie keeps the earlier order); the stars are
// the most ever seen, whatever the score.
BestChange applyReport(HeldBest& best, const ScoreReport& report, int64_t order,
                       ScoreOutcome& outcome);

// A trophy board keeps each player's highest count, as the rank index does (a board only ever
// holds bests, so a stored count below it would rank differently after a rebuild); a higher
// count is reached anew, so it takes `order`.
BestChange applyTrophies(HeldBest& best, int64_t trophies, int64_t order, ScoreOutcome& outcome);

// `update`'s top-level keys replace the stored object's; nullopt when `update` is not a JSON
// object. A stored text that is not an object (never written by us) counts as empty.
std::optional<std::string> mergePlayerData(const std::string& stored, const std::string& update);
bool isJsonObject(const std::string& text);

// One warning line for the reports of a committed batch that were not kept (their account is
// unknown), naming the store and the first few accounts.
void warnUnkeptReports(const char* store, std::span<const ScoreReport> reports,
                       std::span<const ScoreOutcome> outcomes);

}  // namespace tonkerel::server
