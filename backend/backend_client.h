// What the screens ask of the online backend: the score report after every play, answered with
// the player's rank, the level data of a song that was announced but not downloaded yet, and
// the sign-in of the game service.
// The networked client takes this place once it exists; OfflineBackendClient answers the way an
// unreachable service does, so every caller already handles that case.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tonkerel {

class BackendClient {
public:
    // The whole script data of a successful answer, or null after an error.
    using ScoreCallback = std::function<void(const nlohmann::json* data)>;
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~BackendClient() = default;
    virtual void sendHighScore(const std::string& songId, int score, int star, ScoreCallback onDone) = 0;
    virtual void RQGetNewSongData(const std::string& songId, DoneCallback onDone) = 0;
    // Signs the player in to the game service that the backend runs.
    virtual void signIn(DoneCallback onDone) = 0;
};

}  // namespace tonkerel
