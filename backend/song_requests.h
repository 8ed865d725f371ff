// The songs the service adds to the game: the new-song check after login, which stores each
// announced song's info and the list of new ones, the level file of one song fetched when it
// is played, and the list of every added level, downloaded into the file store. Also RQ, the
// plain "UDR" request the others are made of. Depends on ServiceClient, RequestBuilder,
// AnswerCheck, the progress hub, the built-in song table, the file store and the level checker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend_client.h"
#include "backend/request_builder.h"

namespace engine {
class WebRequest;
}

namespace tonkerel {

class GameDataManager;
class ServiceClient;
class SongData;
struct ServiceResponse;

class SongRequests {
public:
    using DataCallback = std::function<void(const nlohmann::json& data)>;

    static constexpr int kTimeoutMs = 30000;
    // Shown from a bad level's checker report; the rest is counted.
    static constexpr std::size_t kShownProblems = 3;

    SongRequests(ServiceClient& client, GameDataManager* hub, const SongData* songs)
        : client_(client), hub_(hub), songs_(songs) {}

    // "UDR" with this "data" (one operation flag and its arguments); `onDone` gets the script
    // data's "data" object. An error is logged and not answered.
    void RQ(const RequestBuilder::Body& data, DataCallback onDone);
    // "get_list_new_songs": `onDone` gets "data" once its "list_songs" are sound.
    void RQGetListNewSong(int listSongVersion, DataCallback onDone);
    // "get_song_data": the level is checked as a shipped one is, then written to
    // "/" + songId + ".json"; `onDone(true)` once it is there, `onDone(false)` otherwise.
    void RQGetNewSongData(const std::string& songId, BackendClient::DoneCallback onDone);
    // How far the answer to the level request of `songId` has come, 0 to 1; negative before its
    // first bytes, or when none is out.
    float songDataProgress(const std::string& songId) const;
    // After a login: asks for the songs added since the device's list version when the
    // player data announces a newer one.
    void checkNewSongs(const nlohmann::json& playerData);
    // "GLL": downloads every level it lists into the file store, saved even during a play.
    void getListLevel();
    // Runs once the songs of a new-song answer are stored, so a list on screen can show them.
    std::function<void()> onNewSongsStored;
    const std::vector<std::shared_ptr<engine::WebRequest>>& levelDownloads() const {
        return downloads_;
    }

private:
    void sendData(const RequestBuilder::Body& body, const std::string& what, DataCallback onDone);
    void storeNewSongs(const nlohmann::json& data, int serverVersion);
    // Checks and writes the level an answer carries; false when it carries none that plays.
    static bool keepLevel(const std::string& songId, const ServiceResponse& response);
    static bool writeLevel(const std::string& songId, const nlohmann::json& data);
    void forgetSongData(const std::string& songId);
    static void readLevelList(const nlohmann::json& scriptData,
                              std::vector<std::shared_ptr<engine::WebRequest>>& downloads);

    ServiceClient& client_;
    GameDataManager* hub_;
    const SongData* songs_;
    std::vector<std::shared_ptr<engine::WebRequest>> downloads_;
    // The level requests out, by song id; a handful at most.
    std::vector<std::pair<std::string, std::shared_ptr<const engine::WebRequest>>> songData_;
};

}  // namespace tonkerel
