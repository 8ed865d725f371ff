// Every request body the game can send to its backend service: the login, the operations of
// "UDR", the other event codes, the typed builders of each event definition (custom and
// challenge forms), the leaderboard reads, the upload addresses and the push poll. Bodies keep
// their keys in the order they are built: an operation's flag comes first in its "data". Names
// come from protocol/wire.h and the event catalogue the server checks requests against.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tonkerel {

class RequestBuilder {
public:
    using Body = nlohmann::ordered_json;

    // The game's application identifier, sent as "game_id" and "gameID".
    static constexpr const char* kPackageId = "com.quorbix.music.Tonkerel.game_name";
    static constexpr const char* kOs = "Android";

    // Whether a key of a UDR "data" object names an operation.
    static bool isOperationFlag(std::string_view key);

    // Login.
    static Body authentication(const std::string& userName, const std::string& password);
    static Body registration(const std::string& displayName, const std::string& userName,
                             const std::string& password);

    // The two envelopes of an event: attributes go beside "eventKey".
    static Body customEvent(const std::string& code, const Body& attributes = Body::object());
    static Body challengeEvent(const std::string& code, const std::string& challengeInstanceId,
                               const Body& attributes = Body::object());

    // "UDR" with "data" {flag: true, ...arguments}. An argument that is itself an operation
    // flag is dropped with a warning: a request never carries two.
    static Body udr(const std::string& flag, const Body& arguments = Body::object());
    static Body getListNewSongs(int listSongVersion);
    static Body getSongData(const std::string& songId);
    // "ignore_bonus" true goes last, whatever the caller asked.
    static Body updateHighScore(const std::string& songId, int score, int star);
    // Entries {"id": integer, "type": "view" or "click"}.
    static Body logAds(const Body& entries);
    static Body oneSignalPlayerId(const std::string& pushUserId);
    // The caller's fields, the flag added last.
    static Body updatePlayerData(const Body& fields);
    static Body changeUserName(const std::string& userName);

    // Event codes the service answers itself.
    static Body leaderboardByType(int leaderBoardType);
    // "TLB": "trophies", "COUNTRY" and "CITY" (empty unless given).
    static Body trophies(int trophies, const std::string& country, const std::string& city = "");
    // "GLL" as the game sends it: "data" {"level", "gameID"}.
    static Body levelList(int level);

    // The event definitions, custom form then challenge form.
    static Body savePlayer(const std::string& facebookId, int bonusHint);
    static Body savePlayerChallenge(const std::string& challengeInstanceId, int bonusHint);
    static Body gls(int level, const Body& data);
    static Body glsChallenge(const std::string& challengeInstanceId, int level, const Body& data);
    static Body tlbChallenge(const std::string& challengeInstanceId, int trophies);
    static Body scoreLevel(const Body& listScore, int level);
    static Body scoreLevelChallenge(const std::string& challengeInstanceId, const Body& listScore,
                                    int level);
    static Body gff(const std::string& facebookId);
    static Body gffChallenge(const std::string& challengeInstanceId);
    static Body playerData();
    static Body playerDataChallenge(const std::string& challengeInstanceId);
    static Body glp();
    static Body glpChallenge(const std::string& challengeInstanceId);
    static Body getListPack();
    static Body getListPackChallenge(const std::string& challengeInstanceId);
    static Body udrChallenge(const std::string& challengeInstanceId, const Body& data);
    static Body analytic(const Body& data);
    static Body analyticChallenge(const std::string& challengeInstanceId, const Body& data);
    static Body lbc(const Body& data);
    static Body lbcChallenge(const std::string& challengeInstanceId, const Body& data);
    static Body gpd(int page);
    static Body gpdChallenge(const std::string& challengeInstanceId, int page);
    static Body ocr(const Body& data);
    static Body ocrChallenge(const std::string& challengeInstanceId, const Body& data);
    static Body gll(int level);
    static Body gllChallenge(const std::string& challengeInstanceId, int level);
    static Body spo(const Body& playerData);
    static Body spoChallenge(const std::string& challengeInstanceId, const Body& playerData);

    // Leaderboard reads: the board's top (with an optional challenge) and the entries around
    // the player. `shortCode`: a song id, "TLBG" or "TLBBC".
    static Body leaderboardData(const std::string& shortCode, int entryCount,
                                const std::vector<std::string>& friendIds, bool social,
                                const std::string& challengeInstanceId = "");
    static Body aroundMeLeaderboard(const std::string& shortCode, int entryCount,
                                    const std::vector<std::string>& friendIds, bool social);

    // Upload addresses.
    static Body getUploadUrl();
    static Body getUploaded(const std::string& uploadId);

    // The push channel's poll: held by the service up to `waitSeconds`; `ackId` (0: none) is
    // the last message the device got.
    static Body pushPoll(int waitSeconds, std::int64_t ackId);
};

}  // namespace tonkerel
