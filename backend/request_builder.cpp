#include "backend/request_builder.h"

#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "protocol/wire.h"

namespace tonkerel {
namespace {

using Body = RequestBuilder::Body;
using namespace protocol;

constexpr std::array kOperationFlags = {
    kOpGetListNewSongs,   kOpGetSongData,      kOpUpdateHighScore, kOpLogAds,
    kOpOneSignalPlayerId, kOpUpdatePlayerData, kOpChangeUserName,
};

Body request(std::string_view requestType) {
    Body body = Body::object();
    body[kKeyRequestType] = requestType;
    return body;
}

void append(Body& body, const Body& attributes) {
    if (!attributes.is_object()) return;
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        body[it.key()] = it.value();
}

Body dataOf(const Body& data) {
    return Body{{kKeyData, data.is_object() ? data : Body::object()}};
}

Body leaderboard(std::string_view requestType, const std::string& shortCode, int entryCount,
                 const std::vector<std::string>& friendIds, bool social) {
    Body body = request(requestType);
    body[kKeyLeaderboardShortCode] = shortCode;
    body[kKeyEntryCount] = entryCount;
    body[kKeyFriendIds] = friendIds;
    body[kKeySocial] = social;
    return body;
}

}  // namespace

bool RequestBuilder::isOperationFlag(std::string_view key) {
    for (std::string_view flag : kOperationFlags)
        if (flag == key) return true;
    return false;
}

Body RequestBuilder::authentication(const std::string& userName, const std::string& password) {
    Body body = request(kAuthenticationRequest);
    body[kKeyUserName] = userName;
    body[kKeyPassword] = password;
    return body;
}

Body RequestBuilder::registration(const std::string& displayName, const std::string& userName,
                                  const std::string& password) {
    Body body = request(kRegistrationRequest);
    body[kKeyDisplayName] = displayName;
    body[kKeyUserName] = userName;
    body[kKeyPassword] = password;
    return body;
}

Body RequestBuilder::customEvent(const std::string& code, const Body& attributes) {
    Body body = request(kLogEventRequest);
    body[kKeyEventKey] = code;
    append(body, attributes);
    return body;
}

Body RequestBuilder::challengeEvent(const std::string& code, const std::string& challengeInstanceId,
                                    const Body& attributes) {
    Body body = request(kLogChallengeEventRequest);
    body[kKeyEventKey] = code;
    body[kKeyChallengeInstanceId] = challengeInstanceId;
    append(body, attributes);
    return body;
}

// UDR operations.

Body RequestBuilder::udr(const std::string& flag, const Body& arguments) {
    Body data = Body::object();
    data[flag] = true;
    if (arguments.is_object()) {
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            if (isOperationFlag(it.key())) {
                engine::Log::warning("Backend: \"" + it.key() +
                                     "\" is an operation of its own; left out of " + flag);
                continue;
            }
            data[it.key()] = it.value();
        }
    }
    return customEvent(std::string(kEventUdr), dataOf(data));
}

Body RequestBuilder::getListNewSongs(int listSongVersion) {
    return udr(std::string(kOpGetListNewSongs), {{"list_song_version", listSongVersion}});
}

Body RequestBuilder::getSongData(const std::string& songId) {
    return udr(std::string(kOpGetSongData), {{"song_id", songId}});
}

Body RequestBuilder::updateHighScore(const std::string& songId, int score, int star) {
    return udr(std::string(kOpUpdateHighScore), {{"score", score},
                                                 {"star", star},
                                                 {"song_id", songId},
                                                 {"game_id", kPackageId},
                                                 {"OS", kOs},
                                                 {"ignore_bonus", true}});
}

Body RequestBuilder::logAds(const Body& entries) {
    return udr(std::string(kOpLogAds),
               {{"log_ads_data", entries.is_array() ? entries : Body::array()}});
}

Body RequestBuilder::oneSignalPlayerId(const std::string& pushUserId) {
    return udr(std::string(kOpOneSignalPlayerId), {{"user_id", pushUserId}});
}

Body RequestBuilder::updatePlayerData(const Body& fields) {
    // The flag goes last here, after the caller's fields.
    Body data = Body::object();
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (isOperationFlag(it.key())) {
                engine::Log::warning("Backend: \"" + it.key() +
                                     "\" is an operation of its own; left out of the player data");
                continue;
            }
            data[it.key()] = it.value();
        }
    }
    data[kOpUpdatePlayerData] = true;
    return customEvent(std::string(kEventUdr), dataOf(data));
}

Body RequestBuilder::changeUserName(const std::string& userName) {
    return udr(std::string(kOpChangeUserName), {{"userName", userName}});
}

// Other event codes.

Body RequestBuilder::leaderboardByType(int leaderBoardType) {
    return customEvent(std::string(kEventLeaderboardByType),
                       dataOf({{"leader_board_type", leaderBoardType}}));
}

Body RequestBuilder::trophies(int trophies, const std::string& country, const std::string& city) {
    return customEvent(std::string(kEventTrophies),
                       {{"trophies", trophies}, {"COUNTRY", country}, {"CITY", city}});
}

Body RequestBuilder::levelList(int level) {
    return customEvent(std::string(kEventLevelList),
                       dataOf({{"level", level}, {"gameID", kPackageId}}));
}

// The event definitions.

Body RequestBuilder::savePlayer(const std::string& facebookId, int bonusHint) {
    return customEvent("save_player", {{"facebook_id", facebookId}, {"bonus_hint", bonusHint}});
}
Body RequestBuilder::savePlayerChallenge(const std::string& challengeInstanceId, int bonusHint) {
    return challengeEvent("save_player", challengeInstanceId, {{"bonus_hint", bonusHint}});
}
Body RequestBuilder::gls(int level, const Body& data) {
    return customEvent("GLS", {{"level", level}, {"data", data}});
}
Body RequestBuilder::glsChallenge(const std::string& challengeInstanceId, int level,
                                  const Body& data) {
    return challengeEvent("GLS", challengeInstanceId, {{"level", level}, {"data", data}});
}
Body RequestBuilder::tlbChallenge(const std::string& challengeInstanceId, int trophies) {
    return challengeEvent(std::string(kEventTrophies), challengeInstanceId,
                          {{"trophies", trophies}});
}
Body RequestBuilder::scoreLevel(const Body& listScore, int level) {
    return customEvent("score_level", {{"list_score", listScore}, {"level", level}});
}
Body RequestBuilder::scoreLevelChallenge(const std::string& challengeInstanceId,
                                         const Body& listScore, int level) {
    return challengeEvent("score_level", challengeInstanceId,
                          {{"list_score", listScore}, {"level", level}});
}
Body RequestBuilder::gff(const std::string& facebookId) {
    return customEvent("GFF", {{"facebook_id", facebookId}});
}
Body RequestBuilder::gffChallenge(const std::string& challengeInstanceId) {
    return challengeEvent("GFF", challengeInstanceId);
}
Body RequestBuilder::playerData() {
    return customEvent("player_data");
}
Body RequestBuilder::playerDataChallenge(const std::string& challengeInstanceId) {
    return challengeEvent("player_data", challengeInstanceId);
}
Body RequestBuilder::glp() {
    return customEvent("GLP");
}
Body RequestBuilder::glpChallenge(const std::string& challengeInstanceId) {
    return challengeEvent("GLP", challengeInstanceId);
}
Body RequestBuilder::getListPack() {
    return customEvent("get_list_pack");
}
Body RequestBuilder::getListPackChallenge(const std::string& challengeInstanceId) {
    return challengeEvent("get_list_pack", challengeInstanceId);
}
Body RequestBuilder::udrChallenge(const std::string& challengeInstanceId, const Body& data) {
    return challengeEvent(std::string(kEventUdr), challengeInstanceId, dataOf(data));
}
Body RequestBuilder::analytic(const Body& data) {
    return customEvent(std::string(kEventAnalytic), dataOf(data));
}
Body RequestBuilder::analyticChallenge(const std::string& challengeInstanceId, const Body& data) {
    return challengeEvent(std::string(kEventAnalytic), challengeInstanceId, dataOf(data));
}
Body RequestBuilder::lbc(const Body& data) {
    return customEvent(std::string(kEventLeaderboardByType), dataOf(data));
}
Body RequestBuilder::lbcChallenge(const std::string& challengeInstanceId, const Body& data) {
    return challengeEvent(std::string(kEventLeaderboardByType), challengeInstanceId, dataOf(data));
}
Body RequestBuilder::gpd(int page) {
    return customEvent("GPD", {{"p", page}});
}
Body RequestBuilder::gpdChallenge(const std::string& challengeInstanceId, int page) {
    return challengeEvent("GPD", challengeInstanceId, {{"p", page}});
}
Body RequestBuilder::ocr(const Body& data) {
    return customEvent("OCR", dataOf(data));
}
Body RequestBuilder::ocrChallenge(const std::string& challengeInstanceId, const Body& data) {
    return challengeEvent("OCR", challengeInstanceId, dataOf(data));
}
Body RequestBuilder::gll(int level) {
    return customEvent(std::string(kEventLevelList), {{"level", level}});
}
Body RequestBuilder::gllChallenge(const std::string& challengeInstanceId, int level) {
    return challengeEvent(std::string(kEventLevelList), challengeInstanceId, {{"level", level}});
}
Body RequestBuilder::spo(const Body& playerData) {
    return customEvent("SPO",
                       {{"player_data", playerData.is_object() ? playerData : Body::object()}});
}
Body RequestBuilder::spoChallenge(const std::string& challengeInstanceId, const Body& playerData) {
    return challengeEvent("SPO", challengeInstanceId,
                          {{"player_data", playerData.is_object() ? playerData : Body::object()}});
}

// Leaderboards and uploads.

Body RequestBuilder::leaderboardData(const std::string& shortCode, int entryCount,
                                     const std::vector<std::string>& friendIds, bool social,
                                     const std::string& challengeInstanceId) {
    Body body = leaderboard(kLeaderboardDataRequest, shortCode, entryCount, friendIds, social);
    if (!challengeInstanceId.empty()) body[kKeyChallengeInstanceId] = challengeInstanceId;
    return body;
}

Body RequestBuilder::aroundMeLeaderboard(const std::string& shortCode, int entryCount,
                                         const std::vector<std::string>& friendIds, bool social) {
    return leaderboard(kAroundMeLeaderboardRequest, shortCode, entryCount, friendIds, social);
}

Body RequestBuilder::getUploadUrl() {
    return request(kGetUploadUrlRequest);
}

Body RequestBuilder::getUploaded(const std::string& uploadId) {
    Body body = request(kGetUploadedRequest);
    body[kKeyUploadId] = uploadId;
    return body;
}

Body RequestBuilder::pushPoll(int waitSeconds, std::int64_t ackId) {
    Body body = request(kPushPollRequest);
    body[kKeyPushWait] = waitSeconds;
    if (ackId > 0) body[kKeyPushAck] = ackId;
    return body;
}

}  // namespace tonkerel
