#include "backend/song_requests.h"

#include <algorithm>
#include <climits>

#include "backend/answer_check.h"
#include "backend/service_client.h"
#include "backend/service_response.h"
#include "engine/core/log.h"
#include "engine/platform/web_request.h"
#include "progress/song_catalogue.h"
#include "progress/file_manager.h"
#include "progress/game_data_manager.h"
#include "progress/song_data.h"
#include "protocol/song_id.h"
#include "protocol/wire.h"
#include "tools/level/level_check.h"

namespace tonkerel {
namespace {

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string levelFileName(const std::string& songId) {
    return "/" + songId + ".json";
}

// Every new-song object must name its song before any of them is stored.
bool newSongsAreSound(const nlohmann::json& data) {
    AnswerCheck check("the new-song list");
    check.boolean(data, "result", false);
    if (const nlohmann::json* songs = check.objectList(data, "list_songs", false))
        for (const nlohmann::json& song : *songs)
            check.songId(song, "song_id", true);
    return check.passed();
}

}  // namespace

void SongRequests::RQ(const RequestBuilder::Body& data, DataCallback onDone) {
    int flags = 0;
    if (data.is_object())
        for (auto it = data.begin(); it != data.end(); ++it)
            if (RequestBuilder::isOperationFlag(it.key()) && it.value() == true) ++flags;
    if (flags != 1) {
        engine::Log::warning("Backend: a UDR request needs exactly one operation flag, not " +
                             std::to_string(flags) + "; not sent");
        return;
    }
    sendData(
        RequestBuilder::customEvent(std::string(protocol::kEventUdr), {{protocol::kKeyData, data}}),
        "the UDR answer", std::move(onDone));
}

void SongRequests::sendData(const RequestBuilder::Body& body, const std::string& what,
                            DataCallback onDone) {
    client_.send(body, kTimeoutMs,
                 [what, onDone = std::move(onDone)](const ServiceResponse& response) {
                     if (response.hasErrors) {
                         engine::Log::info("Error while request");
                         return;
                     }
                     AnswerCheck check(what);
                     const nlohmann::json* data = check.dataObject(response);
                     if (!check.passed()) return;
                     if (onDone) onDone(*data);
                 });
}

void SongRequests::RQGetListNewSong(int listSongVersion, DataCallback onDone) {
    sendData(RequestBuilder::getListNewSongs(listSongVersion), "the new-song list",
             [onDone = std::move(onDone)](const nlohmann::json& data) {
                 if (newSongsAreSound(data) && onDone) onDone(data);
             });
}

void SongRequests::RQGetNewSongData(const std::string& songId, BackendClient::DoneCallback onDone) {
    if (!protocol::SongId::isValid(songId)) {
        engine::Log::warning("Backend: \"" + songId +
                             "\" is not a song id; its level is not asked for");
        if (onDone) onDone(false);
        return;
    }
    auto request =
        client_.send(RequestBuilder::getSongData(songId), kTimeoutMs,
                     [this, songId, onDone = std::move(onDone)](const ServiceResponse& response) {
                         forgetSongData(songId);
                         // The screens show a failure on false; an unanswered request would leave
                         // the player tapping a song that never starts.
                         if (response.hasErrors) {
                             engine::Log::info("Error while request");
                             if (onDone) onDone(false);
                             return;
                         }
                         if (onDone) onDone(keepLevel(songId, response));
                     });
    if (request) songData_.emplace_back(songId, std::move(request));
}

bool SongRequests::keepLevel(const std::string& songId, const ServiceResponse& response) {
    AnswerCheck check("the level of " + songId);
    const nlohmann::json* data = check.dataObject(response);
    const bool result = data && check.boolean(*data, "result", false).value_or(false);
    const nlohmann::json* songData = result ? check.object(*data, "song_data", true) : nullptr;
    const nlohmann::json* level =
        songData ? check.object(*songData, protocol::kKeyData, true) : nullptr;
    return check.passed() && level && writeLevel(songId, *level);
}

float SongRequests::songDataProgress(const std::string& songId) const {
    for (const auto& [id, request] : songData_) {
        // Nothing to tell until the answer's length is known and its first bytes are in.
        if (id == songId) return request->progress() > 0.0f ? request->progress() : -1.0f;
    }
    return -1.0f;
}

void SongRequests::forgetSongData(const std::string& songId) {
    const auto found = std::find_if(songData_.begin(), songData_.end(),
                                    [&songId](const auto& entry) { return entry.first == songId; });
    if (found != songData_.end()) songData_.erase(found);
}

bool SongRequests::writeLevel(const std::string& songId, const nlohmann::json& level) {
    const std::string text = level.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const LevelCheck::Report report = LevelCheck::checkText(text);
    if (!report.problems.empty()) {
        std::string shown;
        for (std::size_t i = 0; i < report.problems.size() && i < kShownProblems; ++i)
            shown += (i ? "; " : "") + report.problems[i];
        engine::Log::warning("Backend: the level of " + songId + " is not playable (" +
                             std::to_string(report.problems.size()) + " problems: " + shown +
                             "); not kept");
        return false;
    }
    if (!FileManager::writeText(levelFileName(songId), text)) return false;
    engine::Log::info("Backend: the level of " + songId + " is saved");
    return true;
}

void SongRequests::checkNewSongs(const nlohmann::json& playerData) {
    if (!hub_) return;
    const auto found = playerData.find("list_song_version");
    if (found == playerData.end() || !found->is_number_integer()) return;
    const std::int64_t serverVersion = found->get<std::int64_t>();
    if (serverVersion < 0 || serverVersion > INT_MAX) return;
    const int deviceVersion = hub_->getListSongVersion();
    if (deviceVersion >= serverVersion) return;
    RQGetListNewSong(deviceVersion, [this, serverVersion](const nlohmann::json& data) {
        storeNewSongs(data, static_cast<int>(serverVersion));
    });
}

void SongRequests::storeNewSongs(const nlohmann::json& data, int serverVersion) {
    const auto result = data.find("result");
    if (result == data.end() || *result != true) {
        engine::Log::info("getListNewSongs Fail");
        return;
    }
    // An answer without a list still raises the version: the service has nothing new to add.
    const nlohmann::json merged =
        data.contains("list_songs") ? data : nlohmann::json{{"list_songs", nlohmann::json::array()}};
    SongCatalogue(*hub_, songs_).mergeNewSongs(merged, serverVersion);
    if (onNewSongsStored) onNewSongsStored();
}

void SongRequests::getListLevel() {
    const int level = hub_ ? hub_->getNumberSongClient() : 0;
    client_.send(RequestBuilder::levelList(level), 0, [this](const ServiceResponse& response) {
        if (response.hasErrors) {
            engine::Log::info("Error Download list level data...");
            return;
        }
        readLevelList(response.scriptData, downloads_);
    });
}

void SongRequests::readLevelList(const nlohmann::json& scriptData,
                                 std::vector<std::shared_ptr<engine::WebRequest>>& downloads) {
    AnswerCheck check("the level list");
    const nlohmann::json* list = check.objectList(scriptData, protocol::kKeyData, true);
    if (list) {
        for (const nlohmann::json& entry : *list) {
            check.songId(entry, "song_id", true);
            const std::optional<std::string> url = check.text(entry, protocol::kKeyUrl, true);
            if (url && !isWebAddress(*url))
                check.fault("a level address is not an http(s) address");
        }
    }
    if (!check.passed()) return;
    for (const nlohmann::json& entry : *list) {
        const std::string songId = entry["song_id"].get<std::string>();
        auto request = FileManager::download(
            entry[protocol::kKeyUrl].get<std::string>(), songId + ".json", "json",
            [songId](bool saved) {
                if (!saved) engine::Log::info("Backend: the level of " + songId + " was not saved");
            },
            true);
        if (request) downloads.push_back(std::move(request));
    }
}

}  // namespace tonkerel
