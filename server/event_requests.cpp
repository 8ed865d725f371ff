#include "server/event_requests.h"

#include "protocol/event_catalogue.h"
#include "protocol/wire.h"
#include "server/json_body.h"
#include "server/request_values.h"
#include "server/script_answer.h"

namespace tonkerel::server {

EventRequests::EventRequests(ServiceContext& context, LeaderboardRequests& leaderboards)
    : context_(context), leaderboards_(leaderboards), udr_(context) {}

void EventRequests::handle(const nlohmann::json& body, bool challenge, int64_t accountId,
                           const std::string& baseUrl, HttpResponder respond) {
    auto key = body.find(protocol::kKeyEventKey);
    if (key == body.end() || !key->is_string())
        return respond(ApiError{400, "\"eventKey\" must be a string", 0}.toResponse());
    const std::string code = key->get<std::string>();
    const protocol::EventDefinition* definition = protocol::EventCatalogue::find(code);
    if (!definition) return respond(ApiError{400, "unknown event code", 0}.toResponse());
    if (auto fault = protocol::EventCatalogue::validate(*definition, challenge, body))
        return respond(ApiError{400, *fault, 0}.toResponse());

    if (code == protocol::kEventUdr) {
        if (!body.contains(protocol::kKeyData))
            return respond(ApiError{400, "UDR needs its \"data\" object", 0}.toResponse());
        return udr_.handle(body[protocol::kKeyData], accountId, std::move(respond));
    }
    context_.workers.post([this, body, code, accountId, baseUrl, respond = std::move(respond)] {
        if (code == protocol::kEventLeaderboardByType)
            return respond(leaderboardByType(body, accountId));
        if (code == protocol::kEventTrophies) return respond(trophies(body, accountId));
        if (code == protocol::kEventLevelList) return respond(levelList(body, baseUrl));
        respond(stored(code, body, accountId));
    });
}

HttpResponse EventRequests::leaderboardByType(const nlohmann::json& body, int64_t accountId) {
    const nlohmann::json data = body.value(protocol::kKeyData, nlohmann::json::object());
    auto type = RequestValues::integer(data, "leader_board_type", 0, 1);
    if (auto* error = std::get_if<ApiError>(&type)) return error->toResponse();
    // 0: the world's trophy board, 1: the player's country's.
    const int64_t kind = std::get<int64_t>(type);
    ApiError error;
    auto entries = leaderboards_.entries(
        std::string(kind == 0 ? protocol::kBoardTrophiesGlobal : protocol::kBoardTrophiesByCountry),
        accountId, false, LeaderboardRequests::kMaxEntries, error);
    if (!entries) return error.toResponse();
    return ScriptAnswer::of({{"leader_board_type", kind}, {"entries", std::move(*entries)}});
}

HttpResponse EventRequests::trophies(const nlohmann::json& body, int64_t accountId) {
    auto count = RequestValues::integer(body, "trophies", 0, UdrOperations::kMaxScore);
    if (auto* error = std::get_if<ApiError>(&count)) return error->toResponse();
    std::string country = body.value("COUNTRY", std::string());
    if (country.size() > 64 || RequestValues::hasControlCharacters(country))
        return ApiError{400, "\"COUNTRY\" must be at most 64 characters without control characters",
                        0}
            .toResponse();
    const int64_t trophies = std::get<int64_t>(count);
    std::vector<RankEntry> entries;
    ScoreOutcome global = context_.store.setTrophies(
        accountId, std::string(protocol::kBoardTrophiesGlobal), trophies);
    if (!global.stored) return ApiError{503, "the trophies could not be stored", 0}.toResponse();
    entries.push_back(
        {std::string(protocol::kBoardTrophiesGlobal), accountId, global.bestScore, global.order});
    if (!country.empty()) {
        const std::string board = LeaderboardRequests::trophyCountryBoard(country);
        ScoreOutcome local = context_.store.setTrophies(accountId, board, trophies);
        if (local.stored) entries.push_back({board, accountId, local.bestScore, local.order});
        context_.store.mergePlayerData(accountId, JsonBody::dump({{"COUNTRY", country}}));
    }
    std::vector<RankChange> changes;
    context_.ranks.apply(entries, changes);
    return ScriptAnswer::of({{"result", true}});
}

HttpResponse EventRequests::levelList(const nlohmann::json& body, const std::string& baseUrl) {
    const nlohmann::json data = body.value(protocol::kKeyData, nlohmann::json::object());
    auto level = RequestValues::integerOr(data, "level", 0, INT64_MAX, 0);
    if (auto* error = std::get_if<ApiError>(&level)) return error->toResponse();
    nlohmann::json list = nlohmann::json::array();
    for (const SongRecord& song : context_.store.songs())
        list.push_back({{"url", baseUrl + std::string(protocol::kPathSongs) + song.id + ".json"},
                        {"song_id", song.id}});
    return ScriptAnswer::of(std::move(list));
}

HttpResponse EventRequests::stored(const std::string& code, const nlohmann::json& body,
                                   int64_t accountId) {
    if (!context_.store.storeEvent(accountId, code, JsonBody::dump(body)))
        return ApiError{503, "the event could not be stored", 0}.toResponse();
    return ScriptAnswer::of({{"result", true}});
}

}  // namespace tonkerel::server
