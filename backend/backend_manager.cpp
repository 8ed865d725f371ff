/*
 * Logs the device in once and hands later requests to the score, song and player groups, which
 * share one service client. install builds the object switched off, configures it and switches it
 * on; from then on update moves the requests on each frame. The first frame that finds the service
 * available starts the login: authenticate, register if that fails, check the answer, keep the
 * account id and token, then work through the player data. loginStarted, isLoggedIn and
 * loginEnded_ record how far this has come, and signIn and logAds go by them to act at once or to
 * queue.
 */
#include "backend/backend_manager.h"

#include <climits>

#include "backend/answer_check.h"
#include "backend/device_identifier.h"
#include "backend/player_requests.h"
#include "backend/request_builder.h"
#include "backend/score_requests.h"
#include "backend/server_key_chooser.h"
#include "backend/service_client.h"
#include "backend/service_response.h"
#include "backend/song_requests.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/json_util.h"
#include "framework/timer_util.h"
#include "progress/game_data_manager.h"
#include "protocol/wire.h"

namespace tonkerel {
namespace {

constexpr std::size_t kMaxUserIdLength = 64;
constexpr std::size_t kAuthTokenLength = 64;

// The exact length also rules out an empty string, which the character search alone would accept.
bool isHexToken(const std::string& text) {
    return text.size() == kAuthTokenLength &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Every field of the login answer that the session reads, checked before any of it is kept.
bool loginAnswerIsSound(const ServiceResponse& response, AnswerCheck& check) {
    const std::optional<std::string> accountId =
        check.text(response.body, protocol::kKeyUserId, true, kMaxUserIdLength);
    if (accountId && accountId->empty()) check.fault("\"userId\" is empty");
    const std::optional<std::string> token =
        check.text(response.body, protocol::kKeyAuthToken, true);
    if (token && !isHexToken(*token)) check.fault("\"authToken\" is not 64 hex digits");
    // The results of these optional reads are dropped on purpose: a fault stays in `check`. A
    // missing "config" is fine, but one of the wrong kind refuses the whole login.
    check.object(response.scriptData, "config", false);
    if (const nlohmann::json* player = check.object(response.scriptData, "player_Data", false)) {
        check.text(*player, "playerID", false, kMaxUserIdLength);
        check.integer(*player, "is_banned", 0, 1, false);
        check.objectList(*player, "list_ads", false);
        check.integer(*player, "list_song_version", 0, INT_MAX, false);
    }
    return check.passed();
}

}  // namespace

BackendManager* BackendManager::instance_ = nullptr;

BackendManager* BackendManager::install(engine::Scene& scene, const BackendSettings& settings,
                                        GameDataManager* hub, const SongData* songs,
                                        const std::string& deviceIdentifier) {
    engine::GameObject& object = scene.createObject("BackendManager");
    // Off while it is put together: the chooser must have its tables when it wakes.
    object.setActive(false);
    auto* chooser = object.addComponent<ServerKeyChooser>();
    auto* manager = object.addComponent<BackendManager>();
    manager->configure(settings, hub, songs);
    manager->deviceIdentifier = deviceIdentifier;
    chooser->keyPairs = settings.keys;
    chooser->deviceIdentifier = deviceIdentifier;
    // client() dereferences client_, so configure must have run before this line.
    chooser->serviceClient = &manager->client();
    object.setActive(true);
    return manager;
}

BackendManager::BackendManager() = default;
BackendManager::~BackendManager() = default;

void BackendManager::configure(const BackendSettings& settings, GameDataManager* hub,
                               const SongData* songs) {
    settings_ = settings;
    hub_ = hub;
    songData_ = songs;
    client_ = std::make_unique<ServiceClient>(settings.url);
    // The three groups are built on *client_. It is declared before them in the class, so they are
    // destroyed first and never outlive it.
    scores_ = std::make_unique<ScoreRequests>(*client_);
    songs_ = std::make_unique<SongRequests>(*client_, hub, songs);
    player_ = std::make_unique<PlayerRequests>(*client_);
    client_->onAnswered = [this](const std::string& request, const ServiceResponse& response) {
        tell({"request", request, response.hasErrors ? "error" : "ok"});
    };
    client_->onAvailabilityChanged = [this](bool available) {
        tell({"available", "", available ? "ok" : "unavailable"});
    };
}

void BackendManager::awake() {
    // A second manager leaves before it touches instance_, and onDestroy compares the pointer, so
    // its removal does not clear the entry of the first.
    if (instance_ && instance_ != this) {
        // The first manager keeps the session; a later scene's copy leaves at once.
        scene().destroy(*this);
        return;
    }
    instance_ = this;
    gameObject().setPersistent(true);
    if (!configured())
        engine::Log::error("BackendManager: not configured; every backend request fails");
    checkInit();
}

void BackendManager::onEnable() {
    if (client_) client_->setEnabled(true);
}

void BackendManager::onDisable() {
    if (client_) client_->setEnabled(false);
}

void BackendManager::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void BackendManager::checkInit() {
    // Null means not built yet. The empty object is set before the saved text is read, so missing
    // or unreadable text still leaves an object, and a configuration already taken from a login is
    // not overwritten by the saved one.
    if (!gameConfig.is_null()) return;
    gameConfig = nlohmann::json::object();
    const std::string saved = hub_ ? hub_->getGameConfig() : std::string();
    if (saved.empty()) return;
    nlohmann::json config;
    if (JsonUtil::TryParse(saved, config) && config.is_object()) {
        gameConfig = std::move(config);
    } else {
        engine::Log::warning(
            "BackendManager: the saved configuration is not a JSON object; it is not used");
    }
}

void BackendManager::update() {
    if (!client_) return;
    // A play must not allocate, and a check is a request: held while the game screen is up.
    client_->setAvailabilityChecks(!hub_ || hub_->currentScreen != ScreenType::GAME_SCREEN);
    // Both switches are set before advance so that they hold for this frame's work, not from the
    // next frame on.
    client_->setAnswersHeld(playRunning && playRunning());
    client_->advance(engine().time().realtimeSinceStartup());
    // loginStarted is never cleared, so a service that goes away and comes back does not start a
    // second login.
    if (!loginStarted && client_->available()) startLogin();
}

// Login.

void BackendManager::startLogin() {
    engine::Log::info("LOGIN");
    loginStarted = true;
    if (deviceIdentifier.empty()) deviceIdentifier = DeviceIdentifier::get();
    AuthenticateUser(deviceIdentifier, settings_.devicePassword,
                     [this](const nlohmann::json& scriptData, const std::string& accountId) {
                         onLoggedIn(scriptData, accountId);
                     });
}

void BackendManager::AuthenticateUser(const std::string& userName, const std::string& password,
                                      LoginCallback onDone) {
    // Without a client the login ends as failed, which answers the waiting sign-ins; `onDone` is
    // not called.
    if (!client_) return finishLogin(false);
    // The lambda keeps the name and password because a refused authentication registers with the
    // same pair. It is mutable so that `onDone` can be moved on to that second request.
    client_->send(
        RequestBuilder::authentication(userName, password), kLoginTimeoutMs,
        [this, userName, password,
         onDone = std::move(onDone)](const ServiceResponse& response) mutable {
            if (!response.hasErrors) {
                // An answer without errors that fails its check does not lead to a registration:
                // acceptLogin has already ended the login.
                if (acceptLogin(response)) onDone(response.scriptData, userId);
                return;
            }
            engine::Log::warning("GSM| Error Authenticating User \n" + response.errors.dump());
            registerDevice(userName, password, std::move(onDone));
        });
}

void BackendManager::registerDevice(const std::string& userName, const std::string& password,
                                    LoginCallback onDone) {
    // Read later by acceptLogin and onLoggedIn, so that the login event is named "register"
    // instead of "authenticate".
    registering_ = true;
    client_->send(RequestBuilder::registration(userName, userName, password), kLoginTimeoutMs,
                  [this, onDone = std::move(onDone)](const ServiceResponse& response) {
                      if (response.hasErrors) {
                          engine::Log::warning("GSM| Registration Fail.....");
                          tellLogin("register", "error");
                          finishLogin(false);
                          return;
                      }
                      engine::Log::info("GSM| Registration Successful...");
                      if (acceptLogin(response)) onDone(response.scriptData, userId);
                  });
}

// On false the failure has been reported and the login finished here, so callers only return.
// Nothing of the answer is stored until all of it has passed.
bool BackendManager::acceptLogin(const ServiceResponse& response) {
    AnswerCheck check("the login answer");
    if (!loginAnswerIsSound(response, check)) {
        tellLogin(registering_ ? "register" : "authenticate", "error");
        finishLogin(false);
        return false;
    }
    userId = response.body[protocol::kKeyUserId].get<std::string>();
    // The token goes to the client before the caller's `onDone` runs, because onLoggedIn sends
    // requests of the new session straight away.
    client_->setAuthToken(response.body[protocol::kKeyAuthToken].get<std::string>());
    return true;
}

void BackendManager::onLoggedIn(const nlohmann::json& scriptData, const std::string& accountId) {
    // From the login path `accountId` refers to userId itself, so this assigns the string to
    // itself, which std::string allows.
    userId = accountId;
    if (!playerData.is_object()) playerData = nlohmann::json::object();
    if (const auto player = scriptData.find("player_Data");
        player != scriptData.end() && player->is_object())
        playerData = *player;
    // The code below reads "playerID" without testing that it was found. An answer with no player
    // data thus gives {"playerID": userId}.
    if (!playerData.contains("playerID")) playerData["playerID"] = userId;
    if (const auto config = scriptData.find("config");
        config != scriptData.end() && config->is_object())
        applyConfig(*config);
    if (const auto ads = playerData.find("list_ads"); ads != playerData.end() && cacheAds)
        cacheAds(*ads);
    const auto id = playerData.find("playerID");
    // An id that is not a string is kept as its JSON text: the number 42 becomes "42".
    playerID = id->is_string() ? id->get<std::string>() : id->dump();
    // Set before the waiters run in finishLogin: one that calls signIn or logAds from its callback
    // must already find the session open.
    isLoggedIn = true;
    sendPendingAdLogs();
    finishLogin(true);
    const auto banned = playerData.find("is_banned");
    const bool isBanned = banned != playerData.end() && *banned == 1;
    tellLogin(registering_ ? "register" : "authenticate", isBanned ? "banned" : "ok");
    // The waiters have been told true by now: a banned account counts as signed in, but skips the
    // after-login work. A missing "is_banned" means not banned.
    if (isBanned) {
        if (showBannedNotice) showBannedNotice(gameConfig);
        if (hub_) hub_->setBannedStatus(1);
        return;
    }
    if (hub_) hub_->setBannedStatus(0);
    afterLogin();
}

void BackendManager::afterLogin() {
    loginStarted = true;
    isLoggedIn = true;
    // The screen is tested when the wait ends, not when it starts: a player who has left the main
    // menu within that second gets no entry.
    startRoutine(TimerUtil::WaitThen(kCrossPromotionDelaySeconds, [this] {
        if (hub_ && hub_->currentScreen == ScreenType::MAIN_MENU_SCREEN && loadAds) loadAds();
    }));
    checkNewSongs();
    if (checkAndShowUpdatePopup) checkAndShowUpdatePopup(gameConfig);
}

void BackendManager::applyConfig(const nlohmann::json& config) {
    if (!config.is_object()) return;
    gameConfig = config;
    if (hub_)
        hub_->setGameConfig(config.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void BackendManager::finishLogin(bool signedIn) {
    loginEnded_ = true;
    std::vector<DoneCallback> waiters;
    // The list is emptied before any callback runs, so each waiter is answered once. As
    // loginEnded_ is already true, a signIn made from a callback is answered directly and adds
    // nothing to the queue.
    waiters.swap(signInWaiters_);
    for (DoneCallback& waiter : waiters)
        if (waiter) waiter(signedIn);
}

// Requests of the session.

void BackendManager::checkNewSongs() {
    // Before a login playerData is null; the song check then gets an empty object.
    if (songs_)
        songs_->checkNewSongs(playerData.is_object() ? playerData : nlohmann::json::object());
}

void BackendManager::logAds(int promoId, const std::string& type) {
    nlohmann::json entry = {{"id", promoId}, {"type", type}};
    if (isLoggedIn && player_) {
        player_->RQLogListAds(RequestBuilder::Body::array({entry}), {});
        return;
    }
    pendingAdLogs.push_back(std::move(entry));
    hasPendingAdLogs = true;
}

void BackendManager::sendPendingAdLogs() {
    if (!hasPendingAdLogs || !player_) return;
    // The service takes a bounded list per request.
    for (std::size_t first = 0; first < pendingAdLogs.size(); first += PlayerRequests::kMaxAdLogs) {
        RequestBuilder::Body entries = RequestBuilder::Body::array();
        for (std::size_t i = first;
             i < pendingAdLogs.size() && i < first + PlayerRequests::kMaxAdLogs; ++i)
            entries.push_back(RequestBuilder::Body(pendingAdLogs[i]));
        player_->RQLogListAds(entries, {});
    }
    // Cleared once the requests are handed over, without waiting for answers, so a failed block is
    // not kept for later.
    pendingAdLogs.clear();
    hasPendingAdLogs = false;
}

void BackendManager::tell(BackendEvent event) const {
    if (onEvent) onEvent(event);
}

void BackendManager::tellLogin(const char* way, const char* outcome) const {
    tell({"login", way, outcome});
}

// The answer's ranks have been checked by the score request before it calls back.
void BackendManager::tellRanks(const nlohmann::json& scriptData) const {
    if (!onEvent) return;
    // The ranks lie in a "data" object inside the script data's own. On a const json, operator[]
    // requires the key to exist, so this may only run on a checked answer.
    const nlohmann::json& ranks = scriptData[protocol::kKeyData][protocol::kKeyData];
    BackendEvent event{"rank", "", "ok"};
    event.rank = ranks["rank"].get<int>();
    event.lastRank = ranks["last_rank"].get<int>();
    event.totalRank = ranks["total_rank"].get<int>();
    tell(event);
}

// BackendClient.

void BackendManager::sendHighScore(const std::string& songId, int score, int star,
                                   ScoreCallback onDone) {
    if (!scores_) {
        if (onDone) onDone(nullptr);
        return;
    }
    scores_->sendHighScore(songId, score, star,
                           [this, onDone = std::move(onDone)](const nlohmann::json* data) {
                               // The rank event goes out before the caller's callback, and a
                               // failed report, with null data, produces none.
                               if (data) tellRanks(*data);
                               if (onDone) onDone(data);
                           });
}

void BackendManager::RQGetNewSongData(const std::string& songId, DoneCallback onDone) {
    if (!songs_) {
        if (onDone) onDone(false);
        return;
    }
    songs_->RQGetNewSongData(songId, std::move(onDone));
}

float BackendManager::songDataProgress(const std::string& songId) const {
    return songs_ ? songs_->songDataProgress(songId) : -1.0f;
}

void BackendManager::signIn(DoneCallback onDone) {
    // Three cases: signed in answers true, a login under way queues the callback for finishLogin,
    // and anything else answers false at once. The last covers a login that failed and one not yet
    // started because the service has not become available; neither call starts a login.
    if (isLoggedIn) {
        if (onDone) onDone(true);
    } else if (loginStarted && !loginEnded_) {
        signInWaiters_.push_back(std::move(onDone));
    } else if (onDone) {
        onDone(false);
    }
}

void BackendManager::leaderboardTop(const std::string& board, int entryCount,
                                    LeaderboardCallback onDone) {
    // Not configured: the caller gets its null answer inside this call, before it returns.
    if (!scores_) {
        if (onDone) onDone(nullptr);
        return;
    }
    scores_->leaderboardTop(board, entryCount, std::move(onDone));
}

void BackendManager::leaderboardAroundMe(const std::string& board, int entryCount,
                                         LeaderboardCallback onDone) {
    if (!scores_) {
        if (onDone) onDone(nullptr);
        return;
    }
    scores_->leaderboardAroundMe(board, entryCount, std::move(onDone));
}

}  // namespace tonkerel
