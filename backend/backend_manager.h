// The game's one client of its backend service and its login session. Each frame it moves the
// requests on and, once the service reports itself available, logs the device in with its
// device account (registering it on first use), keeps the player data and the remote
// configuration of the answer, and runs the after-login work: the ban check, the
// cross-promotion entry, the new-song check and the forced-update check. Every later request
// counts on its session. There is no logout and no second login in one run; a failed request
// is reported once and never sent again.
// Depends on ServiceClient and the request groups (scores, songs, player), the progress hub,
// the built-in song table and DeviceIdentifier.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/backend_client.h"
#include "backend/backend_event.h"
#include "backend/backend_settings.h"
#include "engine/core/component.h"

namespace tonkerel {

class GameDataManager;
class PlayerRequests;
class ScoreRequests;
class ServiceClient;
class SongData;
class SongRequests;
struct ServiceResponse;

class BackendManager : public engine::Component, public BackendClient {
public:
    using LoginCallback =
        std::function<void(const nlohmann::json& scriptData, const std::string& userId)>;

    static constexpr int kLoginTimeoutMs = 30000;
    // The cross-promotion entry waits this long after a login, then shows on the main menu.
    static constexpr float kCrossPromotionDelaySeconds = 1.0f;

    BackendManager();
    ~BackendManager() override;

    // The one live manager, or null.
    static BackendManager* instance() { return instance_; }
    // A "BackendManager" object with the key chooser and the manager, configured and switched
    // on: the key pair is chosen, nothing is sent before the first frame. `deviceIdentifier`
    // empty: the device's own.
    static BackendManager* install(engine::Scene& scene, const BackendSettings& settings,
                                   GameDataManager* hub, const SongData* songs,
                                   const std::string& deviceIdentifier = "");

    // Before the object is switched on: where the service is, and the hub and the song table
    // the session's work reads and writes. Without it every request fails at once.
    void configure(const BackendSettings& settings, GameDataManager* hub, const SongData* songs);
    bool configured() const { return client_ != nullptr; }
    // The account's user name; empty: the device's own identifier.
    std::string deviceIdentifier;

    // Session state, read by the other parts.
    // Set when the first login attempt starts; never cleared while the process runs.
    bool loginStarted = false;
    // True once a login answer has been processed (also for a banned account).
    bool isLoggedIn = false;
    std::string userId;
    // The login answer's "player_Data", holding at least "playerID" once logged in.
    nlohmann::json playerData;
    std::string playerID;
    // The remote configuration; an object from checkInit on.
    nlohmann::json gameConfig;
    // Cross-promotion views and clicks recorded before the login; sent once it succeeds.
    std::vector<nlohmann::json> pendingAdLogs;
    bool hasPendingAdLogs = false;

    // Hooks of the other parts; unset ones are skipped.
    // The cross-promotion list of the player data.
    std::function<void(const nlohmann::json& listAds)> cacheAds;
    // Shows the cross-promotion entry from its cached list.
    std::function<void()> loadAds;
    std::function<void(const nlohmann::json& config)> showBannedNotice;
    std::function<void(const nlohmann::json& config)> checkAndShowUpdatePopup;
    // True while a play runs: answers wait until it ends, so no play frame reads one.
    std::function<bool()> playRunning;
    // Everything the client does, for a run's report.
    std::function<void(const BackendEvent& event)> onEvent;

    // The login has come to its end this run, signed in or not.
    bool loginEnded() const { return loginEnded_; }

    // Builds gameConfig from the configuration the last run saved, unless it is built already.
    void checkInit();
    // Authenticates and, when that fails, registers once; `onDone` runs once on success only.
    void AuthenticateUser(const std::string& userName, const std::string& password,
                          LoginCallback onDone);
    void onLoggedIn(const nlohmann::json& scriptData, const std::string& accountId);
    void afterLogin();
    // Replaces the configuration and saves it for the next start.
    void applyConfig(const nlohmann::json& config);
    // One cross-promotion event, "view" or "click": sent at once when logged in, else kept.
    void logAds(int promoId, const std::string& type);
    void checkNewSongs();

    ServiceClient& client() { return *client_; }
    ScoreRequests& scores() { return *scores_; }
    SongRequests& songs() { return *songs_; }
    PlayerRequests& player() { return *player_; }

    // BackendClient.
    void sendHighScore(const std::string& songId, int score, int star,
                       ScoreCallback onDone) override;
    void RQGetNewSongData(const std::string& songId, DoneCallback onDone) override;
    float songDataProgress(const std::string& songId) const override;
    // Signed in once the login has succeeded; a login under way answers when it ends.
    void signIn(DoneCallback onDone) override;
    void leaderboardTop(const std::string& board, int entryCount,
                        LeaderboardCallback onDone) override;
    void leaderboardAroundMe(const std::string& board, int entryCount,
                             LeaderboardCallback onDone) override;
    std::string signedInUserId() const override { return isLoggedIn ? userId : std::string(); }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void startLogin();
    void sendLogin(const nlohmann::ordered_json& body, bool registering, LoginCallback onDone);
    void registerDevice(const std::string& userName, const std::string& password,
                        LoginCallback onDone);
    // Takes the session of a login answer; false (logged) when the answer is not sound.
    bool acceptLogin(const ServiceResponse& response);
    void finishLogin(bool signedIn);
    void sendPendingAdLogs();
    void tell(BackendEvent event) const;
    void tellLogin(const char* way, const char* outcome) const;
    void tellRanks(const nlohmann::json& scriptData) const;

    static BackendManager* instance_;

    BackendSettings settings_;
    GameDataManager* hub_ = nullptr;
    const SongData* songData_ = nullptr;
    std::unique_ptr<ServiceClient> client_;
    std::unique_ptr<ScoreRequests> scores_;
    std::unique_ptr<SongRequests> songs_;
    std::unique_ptr<PlayerRequests> player_;
    bool loginEnded_ = false;
    // The login under way registers the device, its first authentication having failed.
    bool registering_ = false;
    std::vector<DoneCallback> signInWaiters_;
};

}  // namespace tonkerel
