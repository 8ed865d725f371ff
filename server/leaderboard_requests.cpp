/*
 * Answers leaderboard queries in JSON. answer() checks the fields of the body, entries() turns the
 * short code into a rank board and reads it from the top or around the player, and describe() adds
 * names and shapes the entries. Failures travel back as ApiError and become a response in
 * answer(), which also narrows a social board at the end.
 */
#include "server/leaderboard_requests.h"

#include <algorithm>
#include <unordered_map>

#include "protocol/event_catalogue.h"
#include "protocol/song_id.h"
#include "protocol/wire.h"
#include "server/json_body.h"
#include "server/request_values.h"

namespace tonkerel::server {

using protocol::kBoardTrophiesByCountry;
using protocol::kBoardTrophiesGlobal;

LeaderboardRequests::LeaderboardRequests(ServiceContext& context) : context_(context) {}

// Each country has a board of its own, named by the code, a colon and the country, so "JP" gives a
// name ending in ":JP".
std::string LeaderboardRequests::trophyCountryBoard(const std::string& country) {
    return std::string(kBoardTrophiesByCountry) + ":" + country;
}

// Stored data that is empty, malformed or not an object, and a COUNTRY that is missing or not a
// string, all give an empty string, which entries() takes as no country known.
std::string LeaderboardRequests::countryOf(int64_t accountId) {
    auto data = nlohmann::json::parse(context_.store.playerData(accountId), nullptr, false);
    if (!data.is_object()) return {};
    auto it = data.find("COUNTRY");
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps the order of the ranked list. The user id is written as text, and the social filter in
// answer() relies on that when it compares ids.
nlohmann::json LeaderboardRequests::describe(const std::vector<RankedPlayer>& ranked, bool trophies,
                                             const std::string& country) {
    std::vector<int64_t> ids;
    for (const RankedPlayer& player : ranked)
        ids.push_back(player.accountId);
    std::unordered_map<int64_t, std::string> names;
    for (PlayerRow& row : context_.store.players(ids))
        names[row.accountId] = std::move(row.displayName);
    nlohmann::json list = nlohmann::json::array();
    for (const RankedPlayer& player : ranked) {
        nlohmann::json entry = {{"userId", std::to_string(player.accountId)},
                                {"userName", names[player.accountId]},
                                {"rank", player.rank}};
        if (trophies) {
            entry["trophies"] = player.score;
            if (!country.empty()) entry["COUNTRY"] = country;
        } else {
            entry["score"] = player.score;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// nullopt means that error has been filled in; an empty array is a valid answer. The trophy codes
// are recognised before the song id check, so they need not be valid song ids.
std::optional<nlohmann::json> LeaderboardRequests::entries(const std::string& shortCode,
                                                           int64_t accountId, bool around,
                                                           int64_t count, ApiError& error) {
    std::string board = shortCode;
    std::string country;
    const bool trophies = shortCode == kBoardTrophiesGlobal || shortCode == kBoardTrophiesByCountry;
    if (shortCode == kBoardTrophiesByCountry) {
        country = countryOf(accountId);
        if (country.empty()) return nlohmann::json::array();  // no trophy report yet
        // Only the board's name changes; the caller still reports the short code it was asked for.
        board = trophyCountryBoard(country);
    } else if (!trophies && !protocol::SongId::isValid(shortCode)) {
        error = {400, "unknown leaderboard short code", 0};
        return std::nullopt;
    }
    auto ranked = around ? context_.ranks.around(board, accountId, count)
                         : context_.ranks.top(board, 1, count);
    return describe(ranked, trophies, country);
}

HttpResponse LeaderboardRequests::answer(const nlohmann::json& body, int64_t accountId,
                                         bool around) {
    auto code = RequestValues::text(body, protocol::kKeyLeaderboardShortCode, 80);
    if (auto* error = std::get_if<ApiError>(&code)) return error->toResponse();
    auto count = RequestValues::integerOr(body, protocol::kKeyEntryCount, 1, kMaxEntries, 10);
    if (auto* error = std::get_if<ApiError>(&count)) return error->toResponse();
    // These fields may be absent, but a wrong type is refused even where the field goes unused.
    // The reads of the social flag and the friend list below depend on this, since nlohmann's
    // conversions throw on a type mismatch.
    for (auto key :
         {protocol::kKeyFriendIds, protocol::kKeySocial, protocol::kKeyChallengeInstanceId}) {
        auto it = body.find(key);
        if (it == body.end()) continue;
        bool fits = key == protocol::kKeySocial      ? it->is_boolean()
                    : key == protocol::kKeyFriendIds ? protocol::EventCatalogue::matches(
                                                           *it, protocol::AttributeType::StringList)
                                                     : it->is_string();
        if (!fits)
            return ApiError{400, "\"" + std::string(key) + "\" has the wrong type", 0}.toResponse();
    }
    ApiError error;
    const std::string shortCode = std::get<std::string>(code);
    auto list = entries(shortCode, accountId, around, std::get<int64_t>(count), error);
    if (!list) return error.toResponse();

    // A social board keeps the player and the friends named, in their places.
    if (body.value(protocol::kKeySocial, false) && body.contains(protocol::kKeyFriendIds)) {
        // The filter works on the list already cut to count, so a social board may be shorter: of
        // ten entries with two friends and the player among them, three remain. Their ranks stay
        // those of the full board.
        std::vector<std::string> keep =
            body[protocol::kKeyFriendIds].get<std::vector<std::string>>();
        keep.push_back(std::to_string(accountId));
        nlohmann::json filtered = nlohmann::json::array();
        for (auto& entry : *list)
            if (std::find(keep.begin(), keep.end(), entry["userId"].get<std::string>()) !=
                keep.end())
                filtered.push_back(entry);
        *list = std::move(filtered);
    }
    nlohmann::json answer = {{"leaderboardShortCode", shortCode}, {"data", std::move(*list)}};
    // Display names come from the store, and this dump replaces bad UTF-8 in them where a plain
    // one would throw.
    return ApiError::json(200, JsonBody::dump(answer));
}

}  // namespace tonkerel::server
