// The backend client of a game that has no service to talk to: every request fails at once,
// as a request to an unreachable host does, and says so once in the log.
#pragma once

#include "backend/backend_client.h"

namespace tonkerel {

class OfflineBackendClient : public BackendClient {
public:
    void sendHighScore(const std::string& songId, int score, int star,
                       ScoreCallback onDone) override;
    void RQGetNewSongData(const std::string& songId, DoneCallback onDone) override;
    void signIn(DoneCallback onDone) override;
    void leaderboardTop(const std::string& board, int entryCount,
                        LeaderboardCallback onDone) override;
    void leaderboardAroundMe(const std::string& board, int entryCount,
                             LeaderboardCallback onDone) override;
    std::string signedInUserId() const override { return {}; }

private:
    void noteOffline();

    bool told_ = false;
};

}  // namespace tonkerel
