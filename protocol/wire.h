// Names on the wire between the game (backend/) and tonkerel-server (server/): paths, headers,
// request types, answer keys and the limits both sides hold to. protocol/README.md is the
// document; this header is the one place the code takes the names from.
#pragma once

#include <cstddef>
#include <string_view>

namespace tonkerel::protocol {

// The protocol's version. A peer sends its own in kHeaderProtocol; each side reads only the
// keys it knows and ignores the rest, so any two versions of one major path (/v1/) talk.
inline constexpr int kVersion = 1;
inline constexpr int kOldestVersion = 1;

inline constexpr std::string_view kPathAvailable = "/v1/available";
inline constexpr std::string_view kPathRequest = "/v1/request";
// Followed by the upload id: POST the file there, GET it back from kPathFiles + id.
inline constexpr std::string_view kPathUpload = "/v1/upload/";
inline constexpr std::string_view kPathFiles = "/v1/files/";
// Followed by a song id and ".json": the level of a song added on the server.
inline constexpr std::string_view kPathSongs = "/v1/songs/";

// Header names in lower case, as the server compares them.
inline constexpr std::string_view kHeaderProtocol = "x-tonkerel-protocol";
inline constexpr std::string_view kHeaderKey = "x-tonkerel-key";
inline constexpr std::string_view kHeaderTimestamp = "x-tonkerel-timestamp";
inline constexpr std::string_view kHeaderNonce = "x-tonkerel-nonce";
inline constexpr std::string_view kHeaderSignature = "x-tonkerel-signature";
inline constexpr std::string_view kHeaderAuthorization = "authorization";
inline constexpr std::string_view kBearerPrefix = "Bearer ";

// A request's clock may be this far from the server's; its nonce is remembered that long.
inline constexpr int kTimestampWindowSeconds = 300;
inline constexpr size_t kMaxNonceLength = 64;
inline constexpr size_t kMaxBodyBytes = 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// The body's "requestType".
inline constexpr std::string_view kKeyRequestType = "requestType";
inline constexpr std::string_view kAuthenticationRequest = "AuthenticationRequest";
inline constexpr std::string_view kRegistrationRequest = "RegistrationRequest";
inline constexpr std::string_view kLogEventRequest = "LogEventRequest";
inline constexpr std::string_view kLogChallengeEventRequest = "LogChallengeEventRequest";
inline constexpr std::string_view kLeaderboardDataRequest = "LeaderboardDataRequest";
inline constexpr std::string_view kAroundMeLeaderboardRequest = "AroundMeLeaderboardRequest";
inline constexpr std::string_view kGetUploadUrlRequest = "GetUploadUrlRequest";
inline constexpr std::string_view kGetUploadedRequest = "GetUploadedRequest";
// The device's push channel: a long poll the service answers once a message waits for the
// device (or its wait has passed); the device acknowledges what it got with its next poll.
inline constexpr std::string_view kPushPollRequest = "PushPollRequest";

// Request keys.
inline constexpr std::string_view kKeyUserName = "userName";
inline constexpr std::string_view kKeyDisplayName = "displayName";
inline constexpr std::string_view kKeyPassword = "password";
inline constexpr std::string_view kKeyEventKey = "eventKey";
inline constexpr std::string_view kKeyChallengeInstanceId = "challengeInstanceId";
inline constexpr std::string_view kKeyLeaderboardShortCode = "leaderboardShortCode";
inline constexpr std::string_view kKeyEntryCount = "entryCount";
inline constexpr std::string_view kKeyFriendIds = "friendIds";
inline constexpr std::string_view kKeySocial = "social";
inline constexpr std::string_view kKeyUploadId = "uploadId";
inline constexpr std::string_view kKeyPushAck = "ack";    // the last message id received
inline constexpr std::string_view kKeyPushWait = "wait";  // seconds the service may hold the poll

// Answer keys.
inline constexpr std::string_view kKeyError = "error";
inline constexpr std::string_view kKeyUserId = "userId";
inline constexpr std::string_view kKeyAuthToken = "authToken";
inline constexpr std::string_view kKeyNewPlayer = "newPlayer";
inline constexpr std::string_view kKeyScriptData = "scriptData";
inline constexpr std::string_view kKeyData = "data";
inline constexpr std::string_view kKeyUrl = "url";
inline constexpr std::string_view kKeyAvailable = "available";
inline constexpr std::string_view kKeyProtocol = "protocol";
inline constexpr std::string_view kKeyMessages = "messages";  // {id, title, body, data}

// A push poll is held at most this long, and answers at most this many messages.
inline constexpr int kMaxPushWaitSeconds = 25;
inline constexpr int kMaxPushMessages = 20;

// Event codes and UDR operation flags the service acts on.
inline constexpr std::string_view kEventUdr = "UDR";
inline constexpr std::string_view kEventLeaderboardByType = "LBC";
inline constexpr std::string_view kEventTrophies = "TLB";
inline constexpr std::string_view kEventLevelList = "GLL";
inline constexpr std::string_view kEventAnalytic = "analytic";

inline constexpr std::string_view kOpGetListNewSongs = "get_list_new_songs";
inline constexpr std::string_view kOpGetSongData = "get_song_data";
inline constexpr std::string_view kOpUpdateHighScore = "update_high_score";
inline constexpr std::string_view kOpLogAds = "log_ads";
inline constexpr std::string_view kOpOneSignalPlayerId = "one_signal_player_id";
inline constexpr std::string_view kOpUpdatePlayerData = "update_player_data";
inline constexpr std::string_view kOpChangeUserName = "change_user_name";

// Trophy boards; any other short code names a song's score board by the song id.
inline constexpr std::string_view kBoardTrophiesGlobal = "TLBG";
inline constexpr std::string_view kBoardTrophiesByCountry = "TLBBC";

}  // namespace tonkerel::protocol
