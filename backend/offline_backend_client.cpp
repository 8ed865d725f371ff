#include "backend/offline_backend_client.h"

#include "engine/core/log.h"

namespace tonkerel {

void OfflineBackendClient::sendHighScore(const std::string&, int, int, ScoreCallback onDone) {
    noteOffline();
    if (onDone) onDone(nullptr);
}

void OfflineBackendClient::RQGetNewSongData(const std::string&, DoneCallback onDone) {
    noteOffline();
    if (onDone) onDone(false);
}

void OfflineBackendClient::signIn(DoneCallback onDone) {
    noteOffline();
    if (onDone) onDone(false);
}

void OfflineBackendClient::leaderboardTop(const std::string&, int, LeaderboardCallback onDone) {
    noteOffline();
    if (onDone) onDone(nullptr);
}

void OfflineBackendClient::leaderboardAroundMe(const std::string&, int,
                                               LeaderboardCallback onDone) {
    noteOffline();
    if (onDone) onDone(nullptr);
}

void OfflineBackendClient::noteOffline() {
    if (told_) return;
    told_ = true;
    engine::Log::info("No game service is configured: scores stay on this device");
}

}  // namespace tonkerel
