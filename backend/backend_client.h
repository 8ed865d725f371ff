// What the screens ask of the online backend: the score report after every play, answered with
// the player's rank, the level data of a song that was announced but not downloaded yet, the
// sign-in of the game service, and the rows of a leaderboard.
// BackendManager talks to the service; OfflineBackendClient answers the way an unreachable
// service does, so every caller already handles that case.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/leaderboard_entry.h"

namespace tonkerel {

class BackendClient {
public:
    // The whole script data of a successful answer, or null after an error.
    using ScoreCallback = std::function<void(const nlohmann::json* data)>;
    using DoneCallback = std::function<void(bool ok)>;
    // The board's rows in rank order, or null after an error.
    using LeaderboardCallback = std::function<void(const std::vector<LeaderboardEntry>* entries)>;

    virtual ~BackendClient() = default;
    virtual void sendHighScore(const std::string& songId, int score, int star,
                               ScoreCallback onDone) = 0;
    // Answers once: true when the song's level is on the device, false otherwise, a time-out
    // included.
    virtual void RQGetNewSongData(const std::string& songId, DoneCallback onDone) = 0;
    // How far the answer to the level request of `songId` has come, 0 to 1, while it is out;
    // negative when the client cannot tell.
    virtual float songDataProgress(const std::string& /*songId*/) const { return -1.0f; }
    // Signs the player in to the game service that the backend runs.
    virtual void signIn(DoneCallback onDone) = 0;
    // A board's best `entryCount` rows, or the rows around the player. `board`: a song id, or
    // the trophy boards "TLBG" (the world) and "TLBBC" (the player's country). A client without
    // boards answers as an unreachable service does.
    virtual void leaderboardTop(const std::string& /*board*/, int /*entryCount*/,
                                LeaderboardCallback onDone) {
        if (onDone) onDone(nullptr);
    }
    virtual void leaderboardAroundMe(const std::string& /*board*/, int /*entryCount*/,
                                     LeaderboardCallback onDone) {
        if (onDone) onDone(nullptr);
    }
    // The player's account id once signed in, else empty: a board shows its own row apart.
    virtual std::string signedInUserId() const { return {}; }
};

}  // namespace tonkerel
