#include "backend/backend_game_service.h"

#include "backend/backend_client.h"
#include "engine/core/log.h"

namespace tonkerel {

void BackendGameService::authenticate(std::function<void(bool signedIn)> onDone) {
    if (!backend_) {
        if (onDone) onDone(false);
        return;
    }
    backend_->signIn(std::move(onDone));
}

void BackendGameService::showLeaderboard() {
    if (openLeaderboardScreen) openLeaderboardScreen();
}

}  // namespace tonkerel
