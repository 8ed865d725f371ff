#include "server/udr_operations.h"

#include <array>
#include <string_view>

#include "protocol/wire.h"
#include "server/json_body.h"
#include "server/request_values.h"
#include "server/script_answer.h"

namespace tonkerel::server {

namespace {

using namespace std::string_view_literals;

constexpr std::array kOperations = {
    protocol::kOpGetListNewSongs, protocol::kOpGetSongData,       protocol::kOpUpdateHighScore,
    protocol::kOpLogAds,          protocol::kOpOneSignalPlayerId, protocol::kOpUpdatePlayerData,
    protocol::kOpChangeUserName,
};

// Player-data keys the service answers itself at login; a player cannot set them.
constexpr std::array kReservedPlayerKeys = {"playerID"sv, "is_banned"sv, "list_ads"sv,
                                            "list_song_version"sv};

HttpResponse result(bool ok) {
    return ScriptAnswer::of({{"result", ok}});
}

template <typename T>
const ApiError* errorOf(const RequestValues::Result<T>& value) {
    return std::get_if<ApiError>(&value);
}

}  // namespace

UdrOperations::UdrOperations(ServiceContext& context) : context_(context) {}

void UdrOperations::handle(const nlohmann::json& data, int64_t accountId, HttpResponder respond) {
    std::string_view operation;
    int flags = 0;
    for (std::string_view candidate : kOperations) {
        auto it = data.find(candidate);
        if (it != data.end() && it->is_boolean() && it->get<bool>()) {
            operation = candidate;
            ++flags;
        }
    }
    if (flags != 1)
        return respond(ApiError{400,
                                flags == 0 ? "UDR data carries no operation flag"
                                           : "UDR data carries more than one operation flag",
                                0}
                           .toResponse());
    if (operation == protocol::kOpUpdateHighScore)
        return highScore(data, accountId, std::move(respond));
    // The rest read or write the store, which may block: off the HTTP threads.
    context_.workers.post([this, data, accountId, operation, respond = std::move(respond)] {
        if (operation == protocol::kOpGetListNewSongs) return respond(newSongs(data));
        if (operation == protocol::kOpGetSongData) return respond(songData(data));
        if (operation == protocol::kOpLogAds) return respond(logAds(data, accountId));
        if (operation == protocol::kOpOneSignalPlayerId)
            return respond(pushPlayerId(data, accountId));
        if (operation == protocol::kOpUpdatePlayerData)
            return respond(updatePlayerData(data, accountId));
        respond(changeUserName(data, accountId));
    });
}

HttpResponse UdrOperations::newSongs(const nlohmann::json& data) {
    auto version = RequestValues::integerOr(data, "list_song_version", 0, INT64_MAX, 0);
    if (auto* error = errorOf(version)) return error->toResponse();
    nlohmann::json songs = nlohmann::json::array();
    for (const SongRecord& song : context_.store.songsAfter(std::get<int64_t>(version)))
        songs.push_back({{"song_id", song.id},
                         {"song_name", song.title},
                         {"singer_name", song.singer},
                         {"version", song.version}});
    return ScriptAnswer::of({{"result", true},
                             {"list_songs", std::move(songs)},
                             {"list_song_version", context_.store.songListVersion()}});
}

HttpResponse UdrOperations::songData(const nlohmann::json& data) {
    auto songId = RequestValues::songId(data, "song_id");
    if (auto* error = errorOf(songId)) return error->toResponse();
    auto level = context_.store.songLevel(std::get<std::string>(songId));
    if (!level) return result(false);
    nlohmann::json levelJson = nlohmann::json::parse(*level, nullptr, false);
    if (levelJson.is_discarded()) return result(false);
    return ScriptAnswer::of({{"result", true}, {"song_data", {{"data", std::move(levelJson)}}}});
}

void UdrOperations::highScore(const nlohmann::json& data, int64_t accountId,
                              HttpResponder respond) {
    auto score = RequestValues::integer(data, "score", 0, kMaxScore);
    auto star = RequestValues::integer(data, "star", 0, 3);
    auto songId = RequestValues::songId(data, "song_id");
    for (const ApiError* error : {errorOf(score), errorOf(star)})
        if (error) return respond(error->toResponse());
    if (auto* error = errorOf(songId)) return respond(error->toResponse());
    for (auto key : {"game_id"sv, "OS"sv})
        if (data.contains(key) && !data[key].is_string())
            return respond(
                ApiError{400, std::string("\"").append(key).append("\" must be a string"), 0}
                    .toResponse());
    ScoreReport report{accountId, std::get<std::string>(songId), std::get<int64_t>(score),
                       int(std::get<int64_t>(star))};
    context_.scores.submit(
        std::move(report), [respond = std::move(respond)](const ScoreAnswer& answer) {
            if (!answer.ok)
                return respond(
                    ApiError{503, "the score could not be stored; try again", 0}.toResponse());
            respond(ScriptAnswer::of({{"result", true},
                                      {"data",
                                       {{"rank", answer.rank},
                                        {"last_rank", answer.lastRank},
                                        {"total_rank", answer.totalRank}}}}));
        });
}

HttpResponse UdrOperations::logAds(const nlohmann::json& data, int64_t accountId) {
    auto it = data.find("log_ads_data");
    if (it == data.end() || !it->is_array() || it->size() > kMaxAdLogs)
        return ApiError{400, "\"log_ads_data\" must be a list of at most 100 objects", 0}
            .toResponse();
    for (const auto& entry : *it) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer() ||
            !entry.contains("type") || !entry["type"].is_string() ||
            (entry["type"] != "view" && entry["type"] != "click"))
            return ApiError{
                400, "each ad log needs an integer \"id\" and a \"type\" of view or click", 0}
                .toResponse();
    }
    bool ok =
        context_.store.storeEvent(accountId, std::string(protocol::kOpLogAds), JsonBody::dump(*it));
    return result(ok);
}

HttpResponse UdrOperations::pushPlayerId(const nlohmann::json& data, int64_t accountId) {
    auto userId = RequestValues::text(data, "user_id", 128);
    if (auto* error = errorOf(userId)) return error->toResponse();
    nlohmann::json fields = {{"push_user_id", std::get<std::string>(userId)}};
    return result(context_.store.mergePlayerData(accountId, JsonBody::dump(fields)));
}

HttpResponse UdrOperations::updatePlayerData(const nlohmann::json& data, int64_t accountId) {
    nlohmann::json fields = data;
    fields.erase(std::string(protocol::kOpUpdatePlayerData));
    for (std::string_view key : kReservedPlayerKeys)
        if (fields.contains(key))
            return ApiError{400, std::string("\"").append(key).append("\" is the service's to set"),
                            0}
                .toResponse();
    return result(context_.store.mergePlayerData(accountId, JsonBody::dump(fields)));
}

HttpResponse UdrOperations::changeUserName(const nlohmann::json& data, int64_t accountId) {
    auto name = RequestValues::text(data, "userName", 64);
    if (auto* error = errorOf(name)) return error->toResponse();
    return result(context_.store.setDisplayName(accountId, std::get<std::string>(name)));
}

}  // namespace tonkerel::server
