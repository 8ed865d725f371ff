// The two leaderboard requests and the boards behind them: a song id names that song's score
// board, "TLBG" the global trophy board and "TLBBC" the trophy board of the player's country
// (the country of the player's last trophy report). Entries carry the player's id, name, place
// and score ("trophies" and "COUNTRY" on the trophy boards).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/api_error.h"
#include "server/service_context.h"

namespace tonkerel::server {

class LeaderboardRequests {
public:
    static constexpr int64_t kMaxEntries = 100;

    explicit LeaderboardRequests(ServiceContext& context);

    // The answer of "LeaderboardDataRequest" (around = false) or "AroundMeLeaderboardRequest".
    HttpResponse answer(const nlohmann::json& body, int64_t accountId, bool around);
    // The entries of a board's top, or around the player; nullopt for a bad short code.
    std::optional<nlohmann::json> entries(const std::string& shortCode, int64_t accountId,
                                          bool around, int64_t count, ApiError& error);

    static std::string trophyCountryBoard(const std::string& country);
    std::string countryOf(int64_t accountId);

private:
    nlohmann::json describe(const std::vector<RankedPlayer>& ranked, bool trophies,
                            const std::string& country);

    ServiceContext& context_;
};

}  // namespace tonkerel::server
